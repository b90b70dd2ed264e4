#pragma once

#include <memory>

class CAIItemValueBinding;

// An in-place value editor as the model sees it; the Qt layer implements the
// editors and their factory. Each AI item kind decides which editor edits its
// values by the factory call it makes.
class CAIItemEditor {
public:
    virtual ~CAIItemEditor() = default;
};

class CAIItemEditorFactory {
public:
    virtual ~CAIItemEditorFactory() = default;

    using Binding = std::unique_ptr<CAIItemValueBinding>;
    virtual std::unique_ptr<CAIItemEditor> CreateTextualEditor(Binding value) = 0;
    virtual std::unique_ptr<CAIItemEditor> CreateNumericEditor(Binding value) = 0;
    virtual std::unique_ptr<CAIItemEditor> CreateBooleanEditor(Binding value) = 0;
    virtual std::unique_ptr<CAIItemEditor> CreateIntegerEditor(Binding value) = 0;
    virtual std::unique_ptr<CAIItemEditor> CreateSelectableEditor(Binding value) = 0;
};
