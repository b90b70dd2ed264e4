#pragma once

#include "core/framework/Object.h"

// A class that documents may name but never store; only its class record exists.
class CFMSpecialization : public CObject {
    TESSEL_DECLARE_SERIAL(CFMSpecialization)
};
