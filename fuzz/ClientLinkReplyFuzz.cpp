// Arbitrary bytes from the console as the link's socket thread takes them: cut
// into lines at line feeds (a carriage return before one dropped, an
// unfinished last line kept back), each line read as UTF-8 and handed to the
// reply parser. No line may crash it, and what it reports must be whole.
#include "FuzzClient.h"

#include "link/ReplyParser.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace {

// Only the two list replies carry a list; a record names its verb.
void checkReply(const ReplyParser::Reply& reply)
{
    using Reply = ReplyParser::Reply;
    FuzzClient::check(reply.list.isEmpty() || reply.kind == Reply::Enums || reply.kind == Reply::OptionCardSourceNames);
    FuzzClient::check(reply.kind != Reply::Record || !reply.record.command.isEmpty());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzClient::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray received = FuzzClient::bytes(data, size);
    ReplyParser parser(QStringLiteral("operator"));
    int start = 0;
    int end;
    while ((end = received.indexOf('\n', start)) >= 0) {
        const int next = end + 1;
        if (end > start && received.at(end - 1) == '\r')
            --end;
        checkReply(parser.parse(QString::fromUtf8(received.mid(start, end - start))));
        start = next;
    }
    // A new connection starts clean.
    parser.reset();
    FuzzClient::check(parser.parse(QStringLiteral("endlc")).kind == ReplyParser::Reply::None);
    return 0;
}
