/*
 * Changes process-wide behaviour for the life of an object: message boxes are recorded and
 * answered, waits are recorded and skipped, and file growth is capped. The destructors of the
 * first two clear their hook instead of restoring an earlier one, so two objects of one kind must
 * not overlap. Small file and naming helpers complete the set.
 */
#include "TestSupport.h"

#include "common/Wait.h"

#include <QFile>
#include <csignal>
#include <sys/resource.h>

namespace faruna::test {

MessageRecorder::MessageRecorder(MsgResult answer) : m_answer(answer)
{
    setMessageResponder([this](const MessageRequest &request) {
        m_messages.push_back(request);
        return m_answer;
    });
}

MessageRecorder::~MessageRecorder()
{
    setMessageResponder({});
}

InstantWait::InstantWait()
{
    setWaitHook([this](int ms) { m_waits.push_back(ms); });
}

InstantWait::~InstantWait()
{
    setWaitHook({});
}

FileSizeLimit::FileSizeLimit(long long bytes)
{
    struct rlimit limit
    {
    };
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_saved = limit.rlim_cur;
    // Ignored before the limit drops, so that a write past it fails with EFBIG instead of ending
    // the process.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered, which lets the destructor raise it again without privileges.
    limit.rlim_cur = rlim_t(bytes);
    m_active = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (m_active) {
        struct rlimit limit
        {
        };
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(m_saved);
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (m_previousHandler != SIG_ERR)
        std::signal(SIGXFSZ, m_previousHandler);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

std::string caseName(std::string text)
{
    for (char &ch : text) {
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    }
    return text;
}

} // namespace faruna::test
