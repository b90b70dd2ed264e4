#!/bin/bash
# Checks UVL files with an independent reader, the npm package uvl-parser
# (the language's ANTLR grammar): every file given, or every .uvl file below
# a folder given, must parse. The package is installed into a folder outside
# the repository (UVL_PARSER_HOME, default ~/.cache/tessel-uvl-parser) on
# first use. Exit status: 0 all accepted, 1 some refused, 2 no node/npm.
set -u
home=${UVL_PARSER_HOME:-$HOME/.cache/tessel-uvl-parser}
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    echo "node and npm are needed" >&2
    exit 2
fi
if [ ! -f "$home/node_modules/uvl-parser/index.js" ]; then
    mkdir -p "$home" && (cd "$home" && npm install --silent uvl-parser@0.0.3 >/dev/null) || exit 2
fi
files=()
for arg in "$@"; do
    if [ -d "$arg" ]; then
        while IFS= read -r f; do files+=("$f"); done < <(find "$arg" -name '*.uvl' | sort)
    else
        files+=("$arg")
    fi
done
node --input-type=module - "$home/node_modules/uvl-parser/index.js" "${files[@]}" <<'JS'
const [parserPath, ...files] = process.argv.slice(2);
const { FeatureModel } = await import(parserPath);
let refused = 0;
for (const file of files) {
    try {
        new FeatureModel(file);
    } catch (e) {
        refused++;
        console.log(`${file}: ${e.message ?? e}`);
    }
}
console.log(`${files.length - refused} of ${files.length} accepted`);
process.exit(refused ? 1 : 0);
JS
