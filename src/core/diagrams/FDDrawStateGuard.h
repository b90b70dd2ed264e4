#pragma once

#include "core/diagrams/FDCanvas.h"

// Every drawing phase runs inside a guard, so that an element leaves the
// canvas with the brush and font it found.
class CFDDrawStateGuard {
public:
    explicit CFDDrawStateGuard(CFDCanvas& canvas) : m_canvas(canvas) { m_canvas.SaveState(); }
    ~CFDDrawStateGuard() { m_canvas.RestoreState(); }
    CFDDrawStateGuard(const CFDDrawStateGuard&) = delete;
    CFDDrawStateGuard& operator=(const CFDDrawStateGuard&) = delete;

private:
    CFDCanvas& m_canvas;
};
