// tessel-cli convert IN OUT: reads a document and writes it again, which is
// also how our reader and writer are checked against each other.

#include "Command.h"

#include "core/document/FMDoc.h"

int cli::RunConvert(Args args, std::ostream&, std::ostream& err)
{
    if (args.size() != 2)
        return UsageError(err, "convert takes two arguments, IN and OUT");
    const std::string in(args[0]);
    const std::string out(args[1]);
    CFMDoc doc;
    if (!doc.OnOpenDocument(in))
        return Failure(err, doc.GetFileError());
    if (!doc.OnSaveDocument(out))
        return Failure(err, doc.GetFileError());
    return kExitOk;
}
