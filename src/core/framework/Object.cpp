#include "core/framework/Object.h"

const CRuntimeClass CObject::classCObject{"CObject", 0xFFFF, nullptr, nullptr};
