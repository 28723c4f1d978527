#include "TestSupport.h"

#include "common/Wait.h"

#include <QFile>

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

} // namespace faruna::test
