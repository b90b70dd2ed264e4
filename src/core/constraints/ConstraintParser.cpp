/*
 * Instantiates the evaluating parser once; the header's extern template relies on this.
 */
#include "core/constraints/ConstraintParserImpl.h"

template class CBasicConstraintParser<CConstraintValue>;
