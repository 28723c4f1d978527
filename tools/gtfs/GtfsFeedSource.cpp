/*
 * Serves the tables of a feed as byte streams, whether the feed is a folder or a zip.
 * GtfsFeedSource::open picks the source from the kind of path, and each source first builds a map
 * from lower-case table names to what is really there: a file name in the folder, or an entry
 * number in the archive. has and openTable then work from that map, so matching ignores letter
 * case. The streams do the reading and report through the source's or their own error texts.
 */
#include "GtfsFeedSource.h"
#include "common/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <zip.h>

namespace faruna {

namespace {

// A feed has a dozen tables; an archive with far more entries is not a feed.
constexpr zip_int64_t MaxZipEntries = 10000;

ConvertError failure(QString japanese, QString english)
{
    return {0, 0, std::move(japanese), std::move(english)};
}

class FileStream : public GtfsByteStream
{
public:
    // Constructing the stream only stores the path; open has to succeed before the first read.
    explicit FileStream(const QString &path) : m_file(path) {}
    bool open() { return openRegularFile(m_file); }
    qint64 read(char *data, qint64 maxBytes) override { return m_file.read(data, maxBytes); }
    QString errorString() const override { return m_file.errorString(); }

private:
    QFile m_file;
};

class FolderSource : public GtfsFeedSource
{
public:
    explicit FolderSource(const QString &folder) : m_folder(folder)
    {
        // Every entry, not only regular files: a FIFO or a folder under a table's name is there,
        // and is refused when it is opened rather than passed over as a table the feed lacks.
        const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::System |
                                                         QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : names) {
            // The exact name wins over a case-insensitive match.
            const QString key = name.toLower();
            // The first spelling listed is kept, unless an all-lower-case one turns up. With
            // "Stops.txt" and "stops.txt" in the folder, the key "stops.txt" ends up at
            // "stops.txt" whichever comes first.
            if (!m_names.contains(key) || name == key)
                m_names.insert(key, name);
        }
    }

    bool has(const QString &fileName) const override
    {
        return m_names.contains(fileName.toLower());
    }

    std::unique_ptr<GtfsByteStream> openTable(const QString &fileName,
                                              QString &error) const override
    {
        // A name missing from the map is tried as given, so a table that does not exist fails the
        // check below and is reported as "not a regular file".
        const QString path = m_folder + u'/' + m_names.value(fileName.toLower(), fileName);
        if (!QFileInfo(path).isFile()) {
            error = QStringLiteral("not a regular file");
            return nullptr;
        }
        auto stream = std::make_unique<FileStream>(path);
        if (!stream->open()) {
            error = stream->errorString();
            return nullptr;
        }
        return stream;
    }

private:
    QString m_folder;
    QHash<QString, QString> m_names; // lower-case name -> name in the folder
};

// Owns the open entry and closes it on destruction, hence no copies. It reads through the archive
// of the ZipSource that made it, so that source has to outlive the stream.
class ZipStream : public GtfsByteStream
{
public:
    explicit ZipStream(zip_file_t *file) : m_file(file) {}
    ~ZipStream() override { zip_fclose(m_file); }
    ZipStream(const ZipStream &) = delete;
    ZipStream &operator=(const ZipStream &) = delete;

    qint64 read(char *data, qint64 maxBytes) override
    {
        // zip_fread already follows the contract of read: the number of bytes, 0 at the end of the
        // entry and -1 on failure.
        return zip_fread(m_file, data, zip_uint64_t(maxBytes));
    }
    QString errorString() const override
    {
        return QString::fromLocal8Bit(zip_file_strerror(m_file));
    }

private:
    zip_file_t *m_file;
};

// Takes over the archive and discards it on destruction, which closes it without writing anything.
// index has to run once before has or openTable, because until then the table map is empty.
class ZipSource : public GtfsFeedSource
{
public:
    explicit ZipSource(zip_t *archive) : m_archive(archive) {}
    ~ZipSource() override { zip_discard(m_archive); }
    ZipSource(const ZipSource &) = delete;
    ZipSource &operator=(const ZipSource &) = delete;

    // Finds the folder that holds the tables: the top of the archive, or the folder of the
    // shallowest stops.txt when an archiver put everything one level down.
    std::optional<ConvertError> index()
    {
        const zip_int64_t count = zip_get_num_entries(m_archive, 0);
        if (count > MaxZipEntries) {
            return failure(QStringLiteral("zip の中身が %1 個あります (最大 %2 個)。")
                               .arg(count)
                               .arg(MaxZipEntries),
                           QStringLiteral("the zip holds %1 entries (at most %2).")
                               .arg(count)
                               .arg(MaxZipEntries));
        }
        struct Entry
        {
            QString folder;
            QString name; // lower case
            zip_uint64_t index;
        };
        // Two passes are needed: which folder holds the tables is known only after every entry has
        // been seen, so the first pass collects all of them and the second keeps those of that
        // folder.
        std::vector<Entry> entries;
        QString tablesFolder;
        int tablesDepth = -1;
        for (zip_int64_t i = 0; i < count; ++i) {
            const char *raw = zip_get_name(m_archive, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
            if (!raw)
                continue;
            const QString path = QString::fromUtf8(raw);
            if (path.endsWith(u'/'))
                continue; // a folder entry
            const qsizetype slash = path.lastIndexOf(u'/');
            // The folder keeps its trailing slash: "feed/Stops.txt" gives "feed/" and "stops.txt",
            // at depth 1. Without a slash lastIndexOf returns -1, so the folder is empty and the
            // whole path is the name, at depth 0.
            Entry entry{path.left(slash + 1), path.mid(slash + 1).toLower(), zip_uint64_t(i)};
            if (entry.name == u"stops.txt") {
                const int depth = int(entry.folder.count(u'/'));
                // Strictly less, so of two stops.txt at the same depth the one earlier in the
                // archive decides. If there is none, tablesFolder stays empty and the entries at
                // the top are indexed.
                if (tablesDepth < 0 || depth < tablesDepth) {
                    tablesDepth = depth;
                    tablesFolder = entry.folder;
                }
            }
            entries.push_back(std::move(entry));
        }
        for (const Entry &entry : entries) {
            // Only direct members of the folder count, not those of its subfolders. When names
            // differ only in case, the first entry is kept; unlike in a folder, the lower-case
            // spelling has no priority.
            if (entry.folder == tablesFolder && !m_entries.contains(entry.name))
                m_entries.insert(entry.name, entry.index);
        }
        return std::nullopt;
    }

    bool has(const QString &fileName) const override
    {
        return m_entries.contains(fileName.toLower());
    }

    std::unique_ptr<GtfsByteStream> openTable(const QString &fileName,
                                              QString &error) const override
    {
        const auto found = m_entries.constFind(fileName.toLower());
        if (found == m_entries.cend()) {
            error = QStringLiteral("not in the zip");
            return nullptr;
        }
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The encryption method means something only when its bit is set in valid. A failed stat
        // is not reported here, as opening the entry below gives its own error.
        if (zip_stat_index(m_archive, found.value(), 0, &stat) == 0 &&
            (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE) {
            error = QStringLiteral("encrypted");
            return nullptr;
        }
        zip_file_t *file = zip_fopen_index(m_archive, found.value(), 0);
        if (!file) {
            error = QString::fromLocal8Bit(zip_strerror(m_archive));
            return nullptr;
        }
        return std::make_unique<ZipStream>(file);
    }

private:
    zip_t *m_archive;
    QHash<QString, zip_uint64_t> m_entries; // lower-case table name -> entry
};

} // namespace

std::unique_ptr<GtfsFeedSource> GtfsFeedSource::open(const QString &path, ConvertError &error)
{
    const QFileInfo info(path);
    // The absolute path keeps the source working if the current directory changes before a table
    // is opened.
    if (info.isDir())
        return std::make_unique<FolderSource>(info.absoluteFilePath());
    if (!info.exists()) {
        error = failure(QStringLiteral("フィード「%1」がありません。").arg(path),
                        QStringLiteral("the feed \"%1\" does not exist.").arg(path));
        return nullptr;
    }
    if (!info.isFile()) {
        error = failure(
            QStringLiteral("フィード「%1」は zip ファイルでもフォルダでもありません。").arg(path),
            QStringLiteral("the feed \"%1\" is neither a zip file nor a folder.").arg(path));
        return nullptr;
    }
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        // The text belongs to reason, so it is copied into a QString before zip_error_fini
        // releases it.
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&reason));
        zip_error_fini(&reason);
        // The two-argument arg fills both places in one step, so a path that itself contains "%2"
        // is left as it is.
        error =
            failure(QStringLiteral("フィード「%1」を zip として開けません (%2)。").arg(path, why),
                    QStringLiteral("cannot open the feed \"%1\" as a zip (%2).").arg(path, why));
        return nullptr;
    }
    // From here the source owns the archive, so the early return after a failed index also
    // releases it.
    auto source = std::make_unique<ZipSource>(archive);
    if (auto failed = source->index()) {
        error = *failed;
        return nullptr;
    }
    return source;
}

} // namespace faruna
