#pragma once

#include "parsers/XmlDocument.h"
#include "parsers/XmlElement.h"
#include "values/OxaString.h"

#include <cstdint>
#include <exception>
#include <string>

// Value forms shared by the speaker-tuning and amplifier-data formats. Every
// attribute is optional: a missing one leaves its field as it is, except that
// a missing flag reads as false. A number that does not convert throws
// Kst::XmlException, with the fields read before it kept.
namespace TuningXml {

void readText(const Kst::XmlElement& element, const char* name, Kst::OxaString& field);
// True exactly for "True".
bool readFlag(const Kst::XmlElement& element, const char* name);
// The leading decimal number; a unit after it (" dB", " Ohms") is ignored.
void readNumber(const Kst::XmlElement& element, const char* name, float& field);
void readCount(const Kst::XmlElement& element, const char* name, std::uint32_t& field);
// Hz; "kHz" anywhere in the value multiplies by 1000.
void readFrequency(const Kst::XmlElement& element, const char* name, float& field);
// Milliseconds; "us" anywhere in the value divides by 1000.
void readTime(const Kst::XmlElement& element, const char* name, float& field);

// Parses a text; throws Kst::XmlException when it does not parse or holds no element.
Kst::XmlDocument parse(const std::string& text);
Kst::XmlElement firstElement(const Kst::XmlDocument& document);

// Reads a text's first element with read when it has the given name. False
// on any error (no parse, no element, a bad number); true when nothing was
// read because the element has another name.
template <typename Read>
bool readTextElement(const std::string& text, const char* name, Read&& read)
{
    try {
        const Kst::XmlDocument document = parse(text);
        const Kst::XmlElement root = firstElement(document);
        if (root.name() == name)
            read(root);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Writer parts. Values are escaped, so a value without XML special
// characters is written exactly as stored.
void appendText(std::string& out, const char* name, const std::string& value);
void appendTextIfSet(std::string& out, const char* name, const std::string& value);
void appendFlag(std::string& out, const char* name, bool value);
void appendCount(std::string& out, const char* name, std::uint32_t value);
// General notation, at most six significant digits, no trailing zeros.
std::string numberText(float value);

// The ten header attributes of a "SpeakerTuning" element, for the full
// record and its summary.
template <typename Header>
void readSpeakerTuningHeader(Header& header, const Kst::XmlElement& element)
{
    readText(element, "Version", header.version);
    readText(element, "Name", header.name);
    readText(element, "CodeName", header.codeName);
    readText(element, "Brand", header.brand);
    readText(element, "Series", header.series);
    readText(element, "ClassName", header.className);
    readText(element, "TargetProduct", header.targetProduct);
    readText(element, "SourceProduct", header.sourceProduct);
    readCount(element, "CabinetCount", header.cabinetCount);
    header.locked = readFlag(element, "Locked");
}

// The nine attributes of a "Cabinet" element, for the full record and its summary.
template <typename CabinetFields>
void readCabinetFields(CabinetFields& cabinet, const Kst::XmlElement& element)
{
    readText(element, "Type", cabinet.type);
    readText(element, "Brand", cabinet.brand);
    readText(element, "Series", cabinet.series);
    readText(element, "Model", cabinet.model);
    cabinet.powered = readFlag(element, "Powered");
    cabinet.usage = "General";
    readText(element, "Usage", cabinet.usage);
    readCount(element, "InputCount", cabinet.inputCount);
    readCount(element, "DriverCount", cabinet.driverCount);
    cabinet.locked = readFlag(element, "Locked");
}

// The cabinet summary text; the full cabinet leaves out Locked.
template <typename CabinetFields>
std::string cabinetXml(const CabinetFields& cabinet, bool withLocked)
{
    std::string out = "<Cabinet Version = '1'";
    appendTextIfSet(out, "Brand", cabinet.brand);
    appendTextIfSet(out, "Series", cabinet.series);
    appendTextIfSet(out, "Model", cabinet.model);
    appendTextIfSet(out, "Type", cabinet.type);
    appendTextIfSet(out, "Usage", cabinet.usage);
    if (cabinet.inputCount != 0)
        appendCount(out, "InputCount", cabinet.inputCount);
    if (cabinet.driverCount != 0)
        appendCount(out, "DriverCount", cabinet.driverCount);
    appendFlag(out, "Powered", cabinet.powered);
    if (withLocked)
        appendFlag(out, "Locked", cabinet.locked);
    out += "/>";
    return out;
}

} // namespace TuningXml
