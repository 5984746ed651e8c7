// Feeds arbitrary bytes, as a server could send them, to the readers of the
// usage-activity service: its answer to SaveOmbrantActivity and its service
// description. The only failure they may report is ESoapError (ESoapFault
// among them); anything else is a finding.

#include "comms/ombrantactivity.h"
#include "comms/soapenvelope.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const ActionResult result = ReadSaveOmbrantActivityAnswer(bytes);
        if (!result.ErrorMessage.Specified() && !result.ErrorMessage().isEmpty())
            __builtin_trap();
    } catch (const ESoapError&) {
    }
    try {
        const QString endpoint = ReadServiceEndpoint(
            bytes, QStringLiteral("OmbrantActivityService"), QStringLiteral("OmbrantActivityServiceSoap12"));
        if (endpoint.isEmpty())
            __builtin_trap();
    } catch (const ESoapError&) {
    }
    return 0;
}
