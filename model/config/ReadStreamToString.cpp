/*
 * Appends a stream's remaining bytes block by block; 5000 bytes arrive as 4096 and then 904, the
 * short read ending the loop.
 */
#include "config/ReadStreamToString.h"

void readStreamToString(std::istream& stream, std::string& text)
{
    char block[4096];
    while (stream) {
        stream.read(block, sizeof block);
        text.append(block, static_cast<std::size_t>(stream.gcount()));
    }
}
