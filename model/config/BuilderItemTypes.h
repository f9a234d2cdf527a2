#pragma once

#include <string>

// Item-type and fixed-object names of the templates that the builder's
// operations compare and write.
struct BuilderItemTypes
{
    static const std::string kOutCrossoverZq8;
    static const std::string kOutCrossoverIIR;
    static const std::string kOutCrossoverFIR;
    static const std::string kOutPeqOrmun;
    static const std::string kOutput;
    static const std::string kInputRouter;
};
