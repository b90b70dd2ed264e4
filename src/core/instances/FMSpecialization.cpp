/*
 * Only instantiates the serialization macro at schema 1; no behaviour is added here.
 */
#include "core/instances/FMSpecialization.h"

TESSEL_IMPLEMENT_SERIAL(CFMSpecialization, CObject, 1)
