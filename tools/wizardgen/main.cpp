// wizardgen: translates a wizard state-definition file into C++.
// Usage: wizardgen <definition file> <output folder>
// Files whose text is unchanged are left alone, so dependants do not rebuild.

#include "wizardgen/WizardDefinitionError.h"
#include "wizardgen/WizardDefinitionReader.h"
#include "wizardgen/WizardStateWriter.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

bool readFile(const std::string& path, std::string& text)
{
    // Binary mode here and in writeIfChanged keeps line endings untranslated, so the comparison
    // there is byte for byte.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    // An empty file sets failbit on buffer, not on in, so it still reads successfully as empty
    // text.
    buffer << in.rdbuf();
    text = buffer.str();
    return !in.bad();
}

bool writeIfChanged(const std::string& path, const std::string& text)
{
    std::string old;
    // A missing or unreadable old file falls through to the write.
    if (readFile(path, old) && old == text)
        return true;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffered text, so a late write error shows in the stream state tested
    // next.
    out.close();
    return static_cast<bool>(out);
}

std::string baseName(const std::string& path)
{
    // Accepts either separator: "defs/a.txt" has its last slash at 4, so substr(5) gives "a.txt".
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: wizardgen <definition file> <output folder>\n";
        return 2;
    }
    const std::string source = argv[1];
    const std::string folder = argv[2];
    std::string text;
    if (!readFile(source, text)) {
        std::cerr << "wizardgen: cannot read " << source << "\n";
        return 1;
    }
    try {
        const WizardDefinition definition = WizardDefinitionReader::read(text);
        // The writer has a reference member for the definition, which must therefore outlive it.
        const WizardStateWriter writer(definition, baseName(source));
        for (const WizardStateWriter::File& file : writer.files()) {
            const std::string path = folder + "/" + file.name;
            // Stopping at the first failure leaves files already written in place.
            if (!writeIfChanged(path, file.text)) {
                std::cerr << "wizardgen: cannot write " << path << "\n";
                return 1;
            }
        }
    } catch (const WizardDefinitionError& e) {
        std::cerr << source << ":" << e.line() << ": error: " << e.message() << "\n";
        return 1;
    }
    return 0;
}
