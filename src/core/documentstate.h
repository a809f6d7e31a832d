#pragma once

#include <QObject>
#include <QString>

// How the document's text is stored on disk. A document keeps the encoding it was read in.
enum class FileEncoding {
    Windows1252,
    Utf8,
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

    FileEncoding encoding = FileEncoding::Windows1252;
    bool byteOrderMark = false;

    // Back to the encoding of a new document.
    void resetEncoding();
    // A rule added, changed or removed, or the additional text confirmed: the document
    // now differs from its file.
    void markChanged() { blnFileSaved = false; }

signals:
    // A read replaced the additional text; an open additional text dialog shows it at once.
    void additionalTextReplaced(const QString &text);
};
