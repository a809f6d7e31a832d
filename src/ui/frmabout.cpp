/*
 * Builds a modal box with the program's name, version, author and addresses, and one button to
 * close it. VersionData::current gathers the values, the constructor turns them into labels, and
 * layoutTable gives each control's place in twips under its object name. The same names let
 * captionsFit find the labels again, so a control renamed in one place must be renamed in the
 * other.
 */
#include "frmabout.h"

#include "captionfont.h"
#include "version.h"
#include "windowsystem.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

const QList<ControlPlace> &frmAbout::layoutTable()
{
    // Built on the first call and kept, so tr runs once here. At 96 dots per inch a pixel is 15
    // twips: the 495 twips of Picture1 make 33 pixels, room for its icon of 32.
    static const QList<ControlPlace> table = {
        {QStringLiteral("Picture1"), QString(), QRect(240, 240, 495, 495)},
        {QStringLiteral("lblTitle"), QString(), QRect(960, 240, 3615, 255)},
        {QStringLiteral("lblVersion"), QString(), QRect(960, 480, 3615, 255)},
        {QStringLiteral("lblAuthor"), QString(), QRect(960, 960, 3615, 495)},
        {QStringLiteral("lblDesc"), QString(), QRect(960, 1440, 3615, 495)},
        {QStringLiteral("lblSupport"), QString(), QRect(960, 1920, 3615, 1335)},
        {QStringLiteral("lblCopyright"), QString(), QRect(960, 3360, 3615, 255)},
        {QStringLiteral("cmdClose"), tr("&Close"), QRect(3360, 3840, 1215, 375)},
    };
    return table;
}

VersionData VersionData::current()
{
    VersionData data;
    // Only the last suffix is cut off: "tool.2.exe" would give "tool.2". The application object
    // must exist before its path can be asked for.
    data.executableName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    data.major = Version::major;
    data.minor = Version::minor;
    data.companyName = QString::fromUtf8(Version::companyName);
    data.contactAddress = QString::fromUtf8(Version::contactAddress);
    // A bar parts the lines of the address; the constructor joins them again with line breaks.
    data.postalAddress = QString::fromUtf8(Version::postalAddress).split(u'|');
    return data;
}

QString frmAbout::versionCaption(int major, int minor)
{
    return tr("Version %1.%2").arg(major).arg(minor);
}

QString frmAbout::authorCaption(const QString &companyName)
{
    return tr("This program is created and maintained by ") + companyName + u'.';
}

frmAbout::frmAbout(const VersionData &version, WindowSystem &windows, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    // Lives until the constructor returns, so it spans the making of the controls and the fitting
    // of their captions.
    const BusyPointer busy(windows);
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About"));
    setModal(true);

    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(QIcon(QStringLiteral(":/icons/orvanta-32.xpm")).pixmap(32, 32));
    picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto label = [this](const QString &name, const QString &text) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Names and addresses are shown as written, even where they hold characters that could
        // pass for markup.
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    QLabel *title = label(QStringLiteral("lblTitle"), version.executableName);
    // Bold only: family and size follow the dialog's font.
    QFont bold;
    bold.setBold(true);
    title->setFont(bold);
    label(QStringLiteral("lblVersion"), versionCaption(version.major, version.minor));
    label(QStringLiteral("lblAuthor"), authorCaption(version.companyName));
    label(
        QStringLiteral("lblDesc"),
        tr("Please report any error you find in this program to %1.").arg(version.contactAddress));
    QString support = tr("If you find %1 useful, tell others about it and send us your "
                         "ideas for the next version. Our address:")
                          .arg(version.executableName);
    support += QStringLiteral("\n\n") + version.postalAddress.join(u'\n');
    label(QStringLiteral("lblSupport"), support);
    // With no company name the text would end in a space, which trimmed takes off.
    label(QStringLiteral("lblCopyright"),
          tr("Copyright \u00A9 2026 %1").arg(version.companyName).trimmed());

    auto *close = new QPushButton(tr("&Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // Not the default button: Enter and Space press it because it has the focus.
    close->setAutoDefault(true);
    connect(close, &QPushButton::clicked, this, &frmAbout::accept);

    // This comes after the last control is made, because captionsFit looks the labels up by name
    // and measures the texts they hold.
    layOut(this, this, layoutTable(), [this] { return captionsFit(); });
    setFixedSize(Twips::toPixelsX(this, clientWidthTwips),
                 Twips::toPixelsY(this, clientHeightTwips));
    close->setFocus(Qt::OtherFocusReason);
}

bool frmAbout::captionsFit() const
{
    if (!layoutCaptionsFit(this, this, layoutTable()))
        return false;
    // Every label shows its whole text on the lines its height holds.
    for (const ControlPlace &place : layoutTable()) {
        const auto *l = findChild<const QLabel *>(place.name);
        // Picture1 is a label as well, but it holds a pixmap instead of a text and is passed over.
        // For cmdClose, which is no label, findChild gives null.
        if (l && l->pixmap().isNull() && !captionFits(l, Twips::toPixels(this, place.twips)))
            return false;
    }
    return true;
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // Close is not the cancel button: Esc does nothing.
    if (event->key() == Qt::Key_Escape) {
        // QDialog's own handler would reject the dialog on Esc, so the event must not reach it.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
