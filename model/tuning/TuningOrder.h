#pragma once

#include "values/OxaString.h"

// Brands and text comparison behind the library's sort orders of cabinets and
// amplifiers. Brand tests compare the stored text exactly, case included.

// "Custom": the brand of user-made entries, offered last.
const Kst::OxaString& CustomBrand();

// The maker's own loudspeaker brand, offered first among cabinets. A setting of
// the library: change it only before any library or sorted container is
// filled, since the cabinet order of existing containers depends on it.
const Kst::OxaString& OwnSpeakerBrand();
void setOwnSpeakerBrand(const Kst::OxaString& brand);

// "Ormun": the maker's own amplifier brand, offered first among amplifiers.
const Kst::OxaString& OwnAmplifierBrand();

// Where a brand sorts before any text comparison: 0 for exactly the own
// brand, 2 for exactly "Custom", 1 for every other brand.
int brandRank(const std::string& brand, const std::string& ownBrand);

// Compares byte by byte as unsigned values after turning ASCII a-z into A-Z;
// a proper prefix sorts first. Negative, zero or positive.
int compareTuningText(const std::string& a, const std::string& b);
