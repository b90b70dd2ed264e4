/*
 * Returns one shared const set, built on the first call.
 */
#include "core/diagrams/FDDrawingResources.h"

const CFDDrawingResources& CFDDrawingResources::Get()
{
    static const CFDDrawingResources resources;
    return resources;
}
