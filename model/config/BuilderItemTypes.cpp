#include "config/BuilderItemTypes.h"

const std::string BuilderItemTypes::kOutCrossoverZq8 = "Out_CrossoverZq8";
const std::string BuilderItemTypes::kOutCrossoverIIR = "Out_CrossoverIIR";
const std::string BuilderItemTypes::kOutCrossoverFIR = "Out_CrossoverFIR";
const std::string BuilderItemTypes::kOutPeqOrmun = "Out_PEQ_Ormun";
const std::string BuilderItemTypes::kOutput = "Output";
const std::string BuilderItemTypes::kInputRouter = "InputRouter";
