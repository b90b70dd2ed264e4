#!/bin/sh
# Writes the files that are no documents, or that name a class no document
# has, for the tests of what tessel-cli says about them:
#
#   make-foreign-files.sh FOLDER
#
# shopping-list: text. escapes: a class record whose name is an ESC sequence,
# a carriage return, a line feed and a bell. long-class: a class record with
# a name of 60,000 letters C.
set -e
cd "$1"
printf 'Shopping list\n' > shopping-list
# Count 1, class tag, schema 1, name length 11, the name.
printf '\001\000\377\377\001\000\013\000\033[2J\rEvil\n\a' > escapes
# Name length 60000 = 0xEA60.
{ printf '\001\000\377\377\001\000\140\352'; head -c 60000 /dev/zero | tr '\000' C; } > long-class
