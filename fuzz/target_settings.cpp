// The settings file's blocks: any bytes read over a record, then written and read again, give
// the same file; the reader never takes more than it was given.

#include "FuzzSupport.h"
#include "settings/SettingsFile.h"

using namespace faruna;

FARUNA_FUZZ_INITIALIZE

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    SettingsRecord record;
    const SettingsFile::DecodeResult read = SettingsFile::decode(bytes, record);
    fuzz::check(read.consumed >= 0 && read.consumed <= bytes.size(),
                "the reader takes no more than the bytes");
    fuzz::check(!read.complete || read.consumed >= SettingsFile::FixedBytes,
                "a complete file holds every fixed field");

    QByteArray written;
    if (const auto failed = SettingsFile::encode(record, written)) {
        // Texts decoded from at most 65535 bytes each must fit their counts again.
        fuzz::fail("a record read from a file can be written", failed->description);
    }
    SettingsRecord again;
    const SettingsFile::DecodeResult reread = SettingsFile::decode(written, again);
    fuzz::check(reread.complete && reread.consumed == written.size(),
                "a written file reads back whole");
    QByteArray rewritten;
    fuzz::check(!SettingsFile::encode(again, rewritten) && rewritten == written,
                "a written file reads back as the same record", fuzz::hex(bytes.toByteArray()));
    return 0;
}
