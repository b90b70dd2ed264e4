#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/interchange/uvl/UvlAst.h"

// A UVL file with every file it imports, read and checked as the language
// demands: the imports exist and form no loop, a file names each feature
// once, an imported feature in the tree is the root of its import, and
// every name in a constraint is a feature or an attribute of one. Throws
// CInterchangeError at the first fault, naming the file when it is not the
// first one.
class CUvlFileSet {
public:
    struct File {
        std::string path;
        CUvlModel model;
        std::vector<int> imports;                                      // per import line: the index of its file
        std::unordered_map<std::string, const CUvlFeature*> features;  // local names
    };

    // What a name in a constraint stands for: a feature of `file` (or of a
    // file imported from it), or one of its attributes. `through` holds the
    // imported roots in the trees by which the name reaches the feature,
    // from the outermost file in.
    struct Target {
        int file = -1;
        const CUvlFeature* feature = nullptr;
        std::string attribute;
        std::vector<const CUvlFeature*> through;
        bool reachable = true;  // false when an import's root is not in the tree
    };

    void Load(const std::string& path);

    // Each file after the files it imports; the first one read is last.
    const std::vector<File>& Files() const { return m_files; }

    bool Resolve(int file, const std::string& name, Target& target) const;
    // The file an imported root line (`alias.Root`) stands for, or -1.
    int ImportedFile(int file, const CUvlFeature& feature) const;

private:
    int LoadFile(const std::string& path, std::vector<std::string>& open);
    void Check(int file);
    void CollectFeatures(File& file, const CUvlFeature& feature);
    void CheckExpr(int file, const CUvlExpr& e) const;
    const CUvlFeature* RootLineOf(int file, const std::string& alias) const;
    static const CUvlFeature* FindRootLine(const CUvlFeature& feature, const std::string& name);

    std::vector<File> m_files;
    std::map<std::string, int> m_byPath;
};
