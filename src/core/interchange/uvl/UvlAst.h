#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One UVL file as it was read, before anything is mapped to the model.

struct CUvlAttribute;

// An attribute's value; a key without a value reads as kNone.
struct CUvlValue {
    enum Kind { kNone, kBoolean, kInteger, kFloat, kString, kAttributes, kVector };
    Kind kind = kNone;
    std::string text;  // the literal as written; a string without its quotes
    std::vector<CUvlAttribute> attributes;
    std::vector<CUvlValue> items;
};

// A constraint or an expression of one: every kind of the language's levels.
struct CUvlExpr {
    enum Kind {
        kReference,  // text: the name, dotted parts joined by "."
        kNot,
        kAnd,
        kOr,
        kImplies,
        kEquiv,
        kCompare,     // text: == != < <= > >=
        kArithmetic,  // text: + - * /
        kNumber,      // text: as written
        kString,      // text: without quotes
        kAggregate,   // text: sum avg len floor ceil; operands: references
    };
    Kind kind = kReference;
    std::string text;
    std::vector<CUvlExpr> operands;
    int line = 0;
    int column = 0;
};

struct CUvlAttribute {
    std::string key;
    CUvlValue value;
    // `constraint X` / `constraints [X, Y]`
    std::vector<CUvlExpr> constraints;
    bool isConstraint = false;
};

struct CUvlFeature;

struct CUvlGroup {
    enum Kind { kMandatory, kOptional, kOr, kAlternative, kCardinality };
    Kind kind = kOptional;
    int32_t min = 0;  // kCardinality
    int32_t max = 0;  // -1: *
    std::vector<CUvlFeature> features;
};

struct CUvlFeature {
    std::string type;  // "", "Boolean", "Integer", "Real", "String"
    std::string name;  // dotted parts joined by "." for an imported root
    bool hasCardinality = false;
    int32_t cardMin = 0;
    int32_t cardMax = 0;  // -1: *
    std::vector<CUvlAttribute> attributes;
    std::vector<CUvlGroup> groups;
    int line = 0;
    int column = 0;
};

struct CUvlImport {
    std::string ns;  // dotted parts joined by "."
    std::string alias;
    int line = 0;
    int column = 0;
};

struct CUvlConstraint {
    CUvlExpr expr;
    std::string source;  // the line's text as written
    int line = 0;
};

struct CUvlModel {
    std::string ns;
    std::vector<std::string> includes;
    std::vector<CUvlImport> imports;
    std::unique_ptr<CUvlFeature> root;
    std::vector<CUvlConstraint> constraints;
};
