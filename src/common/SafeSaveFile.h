#pragma once
// Every file the program and its tools write goes through here: one rule for where a write may
// land, and the new file replaces the old one only once it is whole (a QSaveFile underneath).

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>
#include <optional>

namespace faruna {

// The file a write to path replaces, by the rule every writer follows: path names a new file, a
// regular file, or a link (through any number of links) to a regular file, which is then
// written while the link stays (as users who keep their settings under a dotfile manager
// expect). A folder, device, FIFO or socket, a link to one, and a dangling link are refused:
// writing would replace or block on something that is no file of the user's, or create a file
// wherever the link points. With `confinedTo` (a folder), a link counts only when the regular
// file it leads to lies in that folder or below it. Nothing when refused. The save that follows
// ends with a rename, which replaces a name and never writes through what was put there since.
std::optional<QString> writeTarget(const QString &path, const QString &confinedTo = {});

// A file written aside and renamed over its target on commit, aimed by writeTarget's rule.
// Writing never ends the process: a file-size limit makes the write fail (SIGXFSZ, whose
// default would kill the process, is ignored from the first open on).
class SafeSaveFile
{
public:
    struct Options
    {
        // Links of the target must lead into this folder (see writeTarget).
        QString confinedTo;
        // Before writing, remove what an earlier save of the same file left when it was killed
        // between naming its temporary file and the rename (see removeSaveLeftovers).
        bool removeLeftovers = false;

        // The program's own small files beside its settings: leftovers removed.
        static Options ownFile()
        {
            Options options;
            options.removeLeftovers = true;
            return options;
        }
        static Options within(const QString &folder)
        {
            Options options;
            options.confinedTo = folder;
            return options;
        }
    };

    explicit SafeSaveFile(const QString &path);
    SafeSaveFile(const QString &path, const Options &options);
    SafeSaveFile(const SafeSaveFile &) = delete;
    SafeSaveFile &operator=(const SafeSaveFile &) = delete;

    // Opens the temporary file for writing. False when the rule refuses the target (refused()
    // is then true and nothing has been touched) or the temporary file cannot be made.
    bool open();
    bool refused() const { return m_refused; }

    // The open temporary file, for writers that stream into a QIODevice.
    QSaveFile &file() { return m_file; }
    // True when every byte was written.
    bool write(QByteArrayView bytes);
    // Replaces the target with what was written; false keeps the old file as it was.
    bool commit();
    // Drops what was written; the old file stays.
    void cancel();
    // Why open, write or commit failed, as the system says it.
    QString errorString() const;

private:
    QString m_path;
    Options m_options;
    QSaveFile m_file;
    QString m_error;
    bool m_refused = false;
};

// Writes bytes as the whole file at path through a SafeSaveFile; true when the file was
// replaced. On false, refused tells whether the rule refused the target.
bool saveWholeFile(const QString &path, QByteArrayView bytes,
                   const SafeSaveFile::Options &options = {}, bool *refused = nullptr,
                   QString *error = nullptr);

// Removes, beside target, the temporary files a save of target leaves when it is killed
// between naming the new file and renaming it over the target: regular files of this user,
// with no other link, named exactly target's name, ".", and six ASCII letters. Nothing else
// is touched. Returns how many it removed.
int removeSaveLeftovers(const QString &target);

// SIGXFSZ is ignored from now on unless the process handles it itself, so that a write past
// the file-size limit fails with EFBIG instead of ending the process.
void ignoreFileSizeSignal();

} // namespace faruna
