#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringView>

namespace orvanta::model {

// How the document's text is stored on disk. A document keeps the encoding it was read in.
enum class FileEncoding {
    Windows1252,
    Utf8,
    Utf16LE,
    Utf16BE,
};

// The line break that the document's file uses; every line written ends with it.
enum class LineEnd {
    CrLf,
    Lf,
    Cr,
};

// What the program last read from or wrote to the document's file, to tell at the next
// save whether another program has changed the file since.
struct DiskIdentity
{
    bool known = false;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    size_t hash = 0;
};

// The one document being edited: created once at start and handed to whoever needs it.
class DocumentState : public QObject
{
    Q_OBJECT

public:
    explicit DocumentState(QObject *parent = nullptr);

    QString strFilePath;
    QString strFileTitle;
    bool blnFileOpened = false;
    bool blnFileSaved = false;
    qint32 intStyleEditMode = 0;
    QString strAdditionalCSS;

    // The form of the document's file, kept from the read to every save.
    FileEncoding encoding = FileEncoding::Utf8;
    bool byteOrderMark = false;
    LineEnd lineEnd = LineEnd::CrLf;
    // Whether the file ends with a line break when it ends with the generated section.
    bool finalLineBreak = true;
    DiskIdentity onDisk;

    // Back to the form of a new document: UTF-8 without the mark, CR LF.
    void resetFileFormat();
    // A rule added, changed or removed, or the additional text confirmed: the document
    // now differs from its file.
    void markChanged() { setSaved(false); }
    // The document holds what its file holds: made, read or written.
    void markSaved() { setSaved(true); }
    // A new additional text, from a read or a new document; an open additional text dialog
    // hears of it.
    void replaceAdditionalText(QString text);

signals:
    // The document became saved, or changed.
    void savedChanged(bool saved);
    // A read replaced the additional text; an open additional text dialog shows it at once.
    void additionalTextReplaced(const QString &text);

private:
    void setSaved(bool saved);
};

} // namespace orvanta::model
