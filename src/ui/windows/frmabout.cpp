/*
 * Builds a modal box of fixed size that shows the program's name, version and addresses. The
 * constructor creates the controls from a table of places in twips, writes the version data into
 * the labels and then has the caption font fitted, with captionsFit as the test. The texts must be
 * in place before that test, since it measures what the labels hold. Afterwards the box only waits
 * for Close; Esc is swallowed.
 */
#include "frmabout.h"

#include "captionfont.h"
#include "layers.h"
#include "version.h"
#include "windowsystem.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

// Built at the first call and kept, so the caption of Close stays in the language in force then.
// The labels have no caption here because showVersion writes their texts.
const LayoutTable &frmAbout::layoutTable()
{
    static const LayoutTable table = {
        {ControlKind::Picture, QStringLiteral("Picture1"), QString(), QRect(240, 240, 495, 495)},
        {ControlKind::Label, QStringLiteral("lblTitle"), QString(), QRect(960, 240, 3615, 255)},
        {ControlKind::Label, QStringLiteral("lblVersion"), QString(), QRect(960, 480, 3615, 255)},
        {ControlKind::Label, QStringLiteral("lblAuthor"), QString(), QRect(960, 960, 3615, 495)},
        {ControlKind::Label, QStringLiteral("lblDesc"), QString(), QRect(960, 1440, 3615, 495)},
        {ControlKind::Label, QStringLiteral("lblSupport"), QString(), QRect(960, 1920, 3615, 1335)},
        {ControlKind::Label, QStringLiteral("lblCopyright"), QString(),
         QRect(960, 3360, 3615, 255)},
        {ControlKind::Button, QStringLiteral("cmdClose"), tr("&Close"),
         QRect(3360, 3840, 1215, 375)},
    };
    return table;
}

VersionData VersionData::current()
{
    VersionData data;
    // Only the last suffix goes: a file called tool.exe gives tool, and my.tool.exe gives my.tool.
    // The path is known only once the application object exists.
    data.executableName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    data.major = Version::major;
    data.minor = Version::minor;
    data.companyName = QString::fromUtf8(Version::companyName);
    data.contactAddress = QString::fromUtf8(Version::contactAddress);
    // The address is one string with a bar between its lines: "A|B" gives two entries, which
    // showVersion puts on two lines.
    data.postalAddress = QString::fromUtf8(Version::postalAddress).split(u'|');
    return data;
}

// The numbers are written without padding: 2 and 5 give "Version 2.5", 2 and 10 give "Version
// 2.10".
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
    // Lives until the constructor returns, so it spans the creation of the controls and the
    // fitting of the font.
    const BusyPointer busy(windows);
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(tr("About"));
    setModal(true);

    createControls(version);
    fitCaptionFont(this, [this] { return captionsFit(); });
    setFixedSize(Twips::toPixelsX(this, clientWidthTwips),
                 Twips::toPixelsY(this, clientHeightTwips));
    // The window is not shown yet; Qt remembers the focus and gives it to the button when the
    // window becomes active.
    WindowLayout::control(this, u"cmdClose")->setFocus(Qt::OtherFocusReason);
}

void frmAbout::createControls(const VersionData &version)
{
    WindowLayout::createControls(this, this, layoutTable());
    WindowLayout::control<QLabel>(this, u"Picture1")
        ->setPixmap(QIcon(QStringLiteral(":/icons/orvanta-32.xpm")).pixmap(32, 32));
    // The controls are found by name, so this must follow their creation from the table.
    showVersion(version);

    auto *close = WindowLayout::control<QPushButton>(this, u"cmdClose");
    // Not the default button: Enter and Space press it because it has the focus.
    close->setAutoDefault(true);
    connect(close, &QPushButton::clicked, this, &frmAbout::accept);
}

// The labels' texts come from the version data, each on as many lines as it needs.
void frmAbout::showVersion(const VersionData &version)
{
    const auto show = [this](QStringView name, const QString &text) {
        auto *l = WindowLayout::control<QLabel>(this, name);
        l->setText(text);
        l->setWordWrap(true);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Plain text keeps a name or address with angle brackets from being read as markup.
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    QLabel *title = show(u"lblTitle", version.executableName);
    // Bold only: family and size follow the dialog's font.
    QFont bold;
    bold.setBold(true);
    title->setFont(bold);
    show(u"lblVersion", versionCaption(version.major, version.minor));
    show(u"lblAuthor", authorCaption(version.companyName));
    show(u"lblDesc",
         tr("Please report any error you find in this program to %1.").arg(version.contactAddress));
    QString support = tr("If you find %1 useful, tell others about it and send us your "
                         "ideas for the next version. Our address:")
                          .arg(version.executableName);
    // The two line breaks leave an empty line between the request and the address.
    support += QStringLiteral("\n\n") + version.postalAddress.join(u'\n');
    show(u"lblSupport", support);
    // Without a company name the caption would end in a space; trimming removes it.
    show(u"lblCopyright", tr("Copyright \u00A9 2026 %1").arg(version.companyName).trimmed());
}

// The table's own check comes first; then each label is measured with the text it holds now,
// against its place in pixels. One label that does not fit makes the whole answer false.
bool frmAbout::captionsFit() const
{
    if (!WindowLayout::captionsFit(this, this, layoutTable()))
        return false;
    // Every label shows its whole text on the lines its height holds.
    for (const LayoutRow &row : layoutTable()) {
        if (row.kind == ControlKind::Label && !captionFits(WindowLayout::control(this, row.name),
                                                           WindowLayout::pixelPlace(this, row)))
            return false;
    }
    return true;
}

void frmAbout::keyPressEvent(QKeyEvent *event)
{
    // Close is not the cancel button: Esc does nothing.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event ends it here; QDialog's own handler would reject the dialog on Esc.
        // Other keys go on to that handler, which lets Enter press the button.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace orvanta::ui
