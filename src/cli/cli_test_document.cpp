// Writes the document that the tests of tessel-cli check and syntax read
// (core/testing/CheckDocument.h says what it holds):
//
//   cli_test_document FILE

#include <iostream>

#include "core/testing/CheckDocument.h"

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: cli_test_document FILE\n";
        return 2;
    }
    CFMDoc doc;
    BuildCheckDocument(doc);
    if (!doc.OnSaveDocument(argv[1])) {
        std::cerr << "cli_test_document: " << doc.GetFileError() << "\n";
        return 1;
    }
    return 0;
}
