/*
 * Loads a UVL file depth first through its imports, then answers what the names in its constraints
 * stand for. LoadFile parses a file, loads its imports and only then appends it to m_files and
 * runs Check, so a file's index is higher than those of its imports and names can be followed into
 * them at once. Check fills the file's table of feature names before it tests dotted names and
 * constraints, because Resolve looks names up there. The indices handed out by LoadFile are what
 * ImportedFile and Resolve take.
 */
#include "core/interchange/uvl/UvlFileSet.h"

#include <algorithm>
#include <filesystem>

#include "core/framework/FileIO.h"
#include "core/framework/MessageQuoting.h"
#include "core/interchange/InterchangeError.h"
#include "core/interchange/uvl/UvlParser.h"

namespace {

// UVL finds an import's file from its name, a dot standing for a folder,
// beside the file that imports it.
std::string ImportPath(const std::string& importer, const std::string& ns)
{
    // For the importer "models/car.uvl", the name "parts.Wheel" gives "models/parts/Wheel.uvl".
    std::string relative = ns;
    std::replace(relative.begin(), relative.end(), '.', '/');
    return (std::filesystem::path(importer).parent_path() / (relative + ".uvl")).string();
}

// Follows a dotted key one part per call: "Package.Name" needs an attribute Package whose value is
// itself a list, with Name in that list. The last part matches whatever kind of value it has.
bool HasAttribute(const std::vector<CUvlAttribute>& attributes, const std::string& key)
{
    const std::size_t dot = key.find('.');
    for (const CUvlAttribute& a : attributes) {
        if (dot == std::string::npos && a.key == key)
            return true;
        if (dot != std::string::npos && a.key == key.substr(0, dot) && a.value.kind == CUvlValue::kAttributes &&
            HasAttribute(a.value.attributes, key.substr(dot + 1)))
            return true;
    }
    return false;
}

}  // namespace

void CUvlFileSet::Load(const std::string& path)
{
    std::vector<std::string> open;
    LoadFile(path, open);
}

int CUvlFileSet::LoadFile(const std::string& path, std::vector<std::string>& open)
{
    std::error_code ec;
    const std::string key = std::filesystem::weakly_canonical(path, ec).string();
    // m_byPath holds files whose imports are loaded, so a file imported by two others is parsed
    // once and both get the same index.
    if (auto it = m_byPath.find(key); it != m_byPath.end())
        return it->second;
    // A file still in `open` is waiting for its imports, so meeting it again is a loop; without
    // this test the recursion would not end.
    if (std::find(open.begin(), open.end(), key) != open.end())
        throw CInterchangeError(QuotedForMessage(path) + " imports itself through its imports");
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadFileBytes(path, bytes, error))
        throw CInterchangeError(error);
    File file;
    file.path = path;
    try {
        file.model = CUvlParser::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const CInterchangeError& e) {
        // `open` is empty here only for the file given to Load, whose error passes on unchanged.
        // For an imported file the path is put into the message.
        if (open.empty())
            throw;
        throw CInterchangeError(QuotedForMessage(path) + ", " + e.what());
    }
    open.push_back(key);
    for (const CUvlImport& import : file.model.imports) {
        const std::string importPath = ImportPath(path, import.ns);
        // The file's own key is in `open` by now, so a size of 1 means the file given to Load. A
        // deeper file gets position 0, as its line would otherwise read as one of the first file.
        if (!std::filesystem::is_regular_file(importPath, ec))
            throw CInterchangeError(
                "the imported model " + QuotedForMessage(import.ns) + " has no file " + QuotedForMessage(importPath),
                open.size() == 1 ? import.line : 0, open.size() == 1 ? import.column : 0);
        file.imports.push_back(LoadFile(importPath, open));
    }
    // Popped before Check, so that an empty `open` again marks the first file in the handler
    // below.
    open.pop_back();
    // The pointers that Check stores in `features` lead to nodes held through model.root, so they
    // stay valid when later files make m_files reallocate.
    m_files.push_back(std::move(file));
    const int index = static_cast<int>(m_files.size()) - 1;
    m_byPath[key] = index;
    try {
        Check(index);
    } catch (const CInterchangeError& e) {
        if (open.empty())
            throw;
        throw CInterchangeError(QuotedForMessage(path) + ", " + e.what());
    }
    return index;
}

void CUvlFileSet::Check(int index)
{
    File& file = m_files[static_cast<std::size_t>(index)];
    if (file.model.root)
        CollectFeatures(file, *file.model.root);
    // A dot marks an imported root: with Wheel imported as W and its root named Wheel, "W.Wheel"
    // passes and "W.Rim" is refused.
    for (const auto& [name, feature] : file.features)
        if (name.find('.') != std::string::npos && ImportedFile(index, *feature) < 0)
            throw CInterchangeError(QuotedForMessage(name) + " is not the root feature of an imported model",
                                    feature->line, feature->column);
    for (const CUvlConstraint& c : file.model.constraints)
        CheckExpr(index, c.expr);
}

void CUvlFileSet::CollectFeatures(File& file, const CUvlFeature& feature)
{
    // emplace leaves an existing entry alone, so on a duplicate `it` still gives the first feature
    // of that name and its line.
    auto [it, added] = file.features.emplace(feature.name, &feature);
    if (!added)
        throw CInterchangeError("the feature name " + QuotedForMessage(feature.name) +
                                    " is used twice (first in line " + std::to_string(it->second->line) + ")",
                                feature.line, feature.column);
    for (const CUvlGroup& g : feature.groups)
        for (const CUvlFeature& child : g.features)
            CollectFeatures(file, child);
}

void CUvlFileSet::CheckExpr(int file, const CUvlExpr& e) const
{
    if (e.kind == CUvlExpr::kReference) {
        Target target;
        if (!Resolve(file, e.text, target))
            throw CInterchangeError("no feature or attribute is named " + QuotedForMessage(e.text), e.line, e.column);
        return;
    }
    if (e.kind == CUvlExpr::kAggregate) {
        // The attribute of sum and avg is named alone, after the feature whose
        // subtree they sum when there is one.
        if (e.operands.size() == 2 || e.text == "len" || e.text == "floor" || e.text == "ceil")
            CheckExpr(file, e.operands.front());
        return;
    }
    for (const CUvlExpr& operand : e.operands)
        CheckExpr(file, operand);
}

const CUvlFeature* CUvlFileSet::FindRootLine(const CUvlFeature& feature, const std::string& name)
{
    if (feature.name == name)
        return &feature;
    for (const CUvlGroup& g : feature.groups)
        for (const CUvlFeature& child : g.features)
            if (const CUvlFeature* found = FindRootLine(child, name))
                return found;
    return nullptr;
}

// Null means either that the import has no features or that its root is not placed in this file's
// tree.
const CUvlFeature* CUvlFileSet::RootLineOf(int index, const std::string& alias) const
{
    const File& file = m_files[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < file.model.imports.size(); ++i) {
        if (file.model.imports[i].alias != alias)
            continue;
        const File& imported = m_files[static_cast<std::size_t>(file.imports[i])];
        if (!imported.model.root)
            return nullptr;
        auto it = file.features.find(alias + "." + imported.model.root->name);
        return it == file.features.end() ? nullptr : it->second;
    }
    return nullptr;
}

// One file imported under two aliases has two root lines, "Wheel.Wheel" and "Wheel_2.Wheel", and
// both give the same index.
int CUvlFileSet::ImportedFile(int index, const CUvlFeature& feature) const
{
    const File& file = m_files[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < file.model.imports.size(); ++i) {
        const std::string& alias = file.model.imports[i].alias;
        const File& imported = m_files[static_cast<std::size_t>(file.imports[i])];
        if (imported.model.root && feature.name == alias + "." + imported.model.root->name)
            return file.imports[i];
    }
    return -1;
}

// Tries the file's own names, then an import's alias as prefix, then a feature followed by an
// attribute path. The first branch sets only the file and the feature, so the caller must pass a
// fresh target.
bool CUvlFileSet::Resolve(int index, const std::string& name, Target& target) const
{
    const File& file = m_files[static_cast<std::size_t>(index)];
    if (auto it = file.features.find(name); it != file.features.end()) {
        target.file = index;
        target.feature = it->second;
        return true;
    }
    for (std::size_t i = 0; i < file.model.imports.size(); ++i) {
        const std::string& alias = file.model.imports[i].alias;
        // The dot is tested too, so that the alias "Wheel" does not claim "Wheel_2.Rim".
        if (name.size() <= alias.size() || name.compare(0, alias.size(), alias) != 0 || name[alias.size()] != '.')
            continue;
        Target inner;
        if (!Resolve(file.imports[i], name.substr(alias.size() + 1), inner))
            continue;
        const CUvlFeature* rootLine = RootLineOf(index, alias);
        target = inner;
        target.reachable = inner.reachable && rootLine;
        if (inner.feature == m_files[static_cast<std::size_t>(file.imports[i])].model.root.get() &&
            inner.through.empty()) {
            target.file = index;  // the import's root is its line in this tree
            target.feature = rootLine;
            target.reachable = rootLine != nullptr;
            return true;
        }
        // Inserted in front as the recursion unwinds, which puts the outermost root line first.
        // The line may be null, and `reachable` is false then, so test that before using
        // `through`.
        target.through.insert(target.through.begin(), rootLine);
        return true;
    }
    // "F.Package.Name" may be the attribute "Package.Name" of F.
    for (std::size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1)) {
        // The shortest owner is tried first. An owner that is itself an attribute is refused, so
        // an attribute is found only from its feature with the whole remaining path.
        Target owner;
        if (!Resolve(index, name.substr(0, dot), owner) || !owner.attribute.empty() ||
            !HasAttribute(owner.feature->attributes, name.substr(dot + 1)))
            continue;
        target = owner;
        target.attribute = name.substr(dot + 1);
        return true;
    }
    return false;
}
