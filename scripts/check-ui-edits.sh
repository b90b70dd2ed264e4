#!/usr/bin/env bash
# Keeps the Qt layer from assembling model edits by hand:
#   bash scripts/check-ui-edits.sh [FOLDER]    (default: src/ui)
# The windows change the model only through the operations of the document
# or of the object they change, which mark the document modified, register
# what is new and announce what goes. A production file (not *_test.cpp, not
# testing/) that sets the modified flag, links or registers an element, hands
# the document a released pointer or deletes what a model object handed out
# does one of those steps itself. The check is textual and cheap: it looks for
# the calls, not for their types, so a window that deletes its own widgets
# passes. Prints each offending line and exits 1 if there is one.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
folder=${1:-src/ui}

forbidden=(
  'SetModifiedFlag\('
  '->AddChild\('
  'AddElement\('
  'Add[A-Za-z]*\(.*\.release\(\)'
  'delete [^;]*->Get'
)
pattern=$(IFS='|'; echo "${forbidden[*]}")
if grep -rnE "$pattern" "$folder" --include='*.cpp' --include='*.h' |
    grep -vE '(_test\.cpp|/testing/[^:]*):'; then
  echo "check-ui-edits: the lines above edit the model by hand; call the document's or the object's operation" >&2
  exit 1
fi
