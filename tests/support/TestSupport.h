#pragma once
// Helpers every test program shares: answered message boxes, instant waits, temporary folders.

#include "common/MessageBox.h"

#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace faruna::test {

// Records every message box shown while it lives and answers each with `answer`.
class MessageRecorder
{
public:
    explicit MessageRecorder(MsgResult answer = MsgResult::Ok);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    void setAnswer(MsgResult answer) { m_answer = answer; }
    const std::vector<MessageRequest> &messages() const { return m_messages; }

private:
    MsgResult m_answer;
    std::vector<MessageRequest> m_messages;
};

// Makes every blocking wait return at once while it lives; records the durations asked for.
class InstantWait
{
public:
    InstantWait();
    ~InstantWait();
    InstantWait(const InstantWait &) = delete;
    InstantWait &operator=(const InstantWait &) = delete;

    const std::vector<int> &waits() const { return m_waits; }

private:
    std::vector<int> m_waits;
};

// While it lives, no file this process writes may grow past `bytes`, root's included; a write
// beyond that fails with an error instead of the signal that would end the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool active() const { return m_active; }

private:
    bool m_active = false;
    unsigned long long m_saved = 0;
    void (*m_previousHandler)(int) = nullptr;
};

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// A case's description made a test name GoogleTest takes: every character but letters and digits
// becomes '_'.
std::string caseName(std::string text);
// For INSTANTIATE_TEST_SUITE_P over cases that describe themselves in a member `what`.
inline constexpr auto ByWhat = [](const auto &info) { return caseName(info.param.what); };

} // namespace faruna::test
