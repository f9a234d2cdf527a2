/*
 * Gives the error for a too small NumInputs its one message.
 */
#include "objects/numInputsException.h"

numInputsException::numInputsException()
    : Kst::KstException("zelMoravexFixedRouter: NumInputs Attribute is too small.")
{
}
