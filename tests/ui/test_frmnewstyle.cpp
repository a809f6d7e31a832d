/*
 * Drives the style editor dialog through its real widgets and checks what reaches the style table,
 * the document state and the message log of a fake window system. Before each test or data row
 * init() builds a fresh document, table and fake. A test then opens the dialog with openEditor(1)
 * to add a rule, or with openOn() to modify one, changes controls found by object name, and
 * presses OK or Cancel. Answers and colours have to be queued on the fake before the click that
 * asks for them. cleanup() destroys the editor ahead of the objects it was built on and then
 * checks the fake's counters.
 */
#include "colorswatch.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "filecommands.h"
#include "frmfontsel.h"
#include "frmnewstyle.h"
#include "stylelistmodel.h"
#include "stylerules.h"
#include "stylesample.h"
#include "styletable.h"
#include "usersettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include "layers.h"

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;
using namespace orvanta::ui;
using namespace orvanta::cli;

using namespace Qt::Literals::StringLiterals;

using orvanta::model::Field;
using orvanta::model::StyleRule;

namespace {

// A rule of the given fields; its tag and name come from where it is added.
StyleRule fieldsOf(std::initializer_list<std::pair<Field, QString>> values)
{
    // The selector stays empty here; openOn() and the direct AddStyle() calls put it on with
    // withSelector(), so one set of fields can serve any tag and name.
    return ruleOf({}, {}, values);
}

// A text of a rule in a data table: a field as int(Field), or one of the two parts of the
// selector.
constexpr int TagText = -2;
constexpr int NameText = -1;

// Beside the results of a dialog: still open.
constexpr int StillOpen = -1;

// The control that shows a text of the rule.
QString controlOf(int text)
{
    // The two selector markers are compared before the cast to Field below, so they must stay
    // outside the values of that enum. A marker that met a real field would send the test to the
    // wrong control.
    if (text == TagText)
        return u"txtHTMLTag"_s;
    if (text == NameText)
        return u"txtStyleName"_s;
    switch (Field(text)) {
    case Field::FontFamily:
        return u"lstFontFamily"_s;
    case Field::FontSize:
        return u"txtFontSize"_s;
    case Field::FontWeight:
        return u"cboFontWeight"_s;
    case Field::FontStyle:
        return u"cboFontStyle"_s;
    case Field::FontDecoration:
        return u"cboFontDecoration"_s;
    case Field::LineHeight:
        return u"txtLineHeight"_s;
    case Field::LetterSpacing:
        return u"txtLetterSpacing"_s;
    case Field::WordSpacing:
        return u"txtWordSpacing"_s;
    case Field::FontColor:
        return u"picColor"_s;
    case Field::BGColor:
        return u"picBGColor"_s;
    // Field::Comment lands here, and so would a field added to the enum without a case of its own.
    // Such a field needs its case, or the tests would look for its text in the comment box.
    default:
        return u"txtComment"_s;
    }
}

// The piece repeated to at least the given length.
QString repeated(const QString &piece, qsizetype length)
{
    // Whole pieces are appended, so the result can pass the asked length by up to one piece less a
    // character: "ab" repeated to 40001 gives 40002 characters. Hence the extra room in reserve().
    // The piece must not be empty, or the loop would not end.
    QString text;
    text.reserve(length + piece.size());
    while (text.size() < length)
        text += piece;
    return text;
}

// What a change of the editor's controls does in the preview tests.
enum class Change { Type, Choose, Tick, Untick, Pick, Remove, MoveDown, Add };

// One property of a drawn style as a test compares it.
QString described(const SampleStyle &style, const QString &property)
{
    // An invalid colour means that the style sets none, which has to stay distinct from a
    // transparent one: the first reads "unset", the second "#00000000". HexArgb puts the opacity
    // in front, so opaque 102030 reads "#ff102030".
    const auto colour = [](const QColor &c) {
        return c.isValid() ? c.name(QColor::HexArgb) : u"unset"_s;
    };
    // The bar keeps family names apart that may hold spaces themselves: two families read
    // "Arial|Verdana".
    if (property == u"families")
        return style.families.join(u'|');
    if (property == u"pixelSize")
        return QString::number(style.pixelSize);
    if (property == u"weight")
        return QString::number(style.weight);
    // Enums are compared by their number, which the data rows must then use: oblique is expected
    // as 2, and an underline below as 1.
    if (property == u"fontStyle")
        return QString::number(int(style.fontStyle));
    if (property == u"decoration")
        return QString::number(int(style.decorationLines));
    // A line height that is not set is an empty optional and reads "unset", so it cannot be
    // mistaken for a height of 0. The two spacings have no such state and read "0" when nothing is
    // given.
    if (property == u"lineHeight")
        return style.lineHeight ? QString::number(*style.lineHeight) : u"unset"_s;
    if (property == u"letterSpacing")
        return QString::number(style.letterSpacing);
    if (property == u"wordSpacing")
        return QString::number(style.wordSpacing);
    if (property == u"color")
        return colour(style.color);
    if (property == u"background")
        return colour(style.backgroundColor);
    // A misspelt property name in a data row aborts the run here instead of comparing as an empty
    // text. qFatal() does not return, which is why no return statement follows.
    qFatal("no property %s", qPrintable(property));
}

} // namespace

// QTest::addColumn<Change>() and QFETCH carry the value in a QVariant, which needs the type known
// to the meta-type system. The macro specialises a Qt template and so has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class FrmNewStyleTest : public QObject
{
    Q_OBJECT

private:
    // Members are destroyed in reverse order, so the editor, declared last, goes before the window
    // system, table and document it was built on, even where cleanup() has not reset it.
    std::unique_ptr<DocumentState> m_doc;
    std::unique_ptr<StyleTable> m_table;
    std::unique_ptr<FakeWindowSystem> m_windows;
    std::unique_ptr<frmNewStyle> m_editor;

    // Looks a control up by object name and type together: a name that exists on a widget of
    // another class counts as missing too.
    template <typename T> T *child(const QString &name) const
    {
        // Aborts when nothing is found. QVERIFY cannot be used here because it leaves the function
        // with a plain return, and this function returns a value; a null pointer handed on would
        // crash the test at a less telling place.
        T *w = m_editor->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QLineEdit *edit(const QString &name) const { return child<QLineEdit>(name); }
    // The place of a control in the editor's client area, whichever widget it stands in.
    QRect placeInEditor(const QString &name) const
    {
        const QWidget *w = child<QWidget>(name);
        // geometry() would give the place within the direct parent, which for a control inside a
        // panel is not the editor. mapTo() walks up through the parents, so all places can be
        // compared in one coordinate system.
        return QRect(w->mapTo(m_editor.get(), QPoint(0, 0)), w->size());
    }
    // The same widget as the one found by the name "lstFontFamily". Several tests change its items
    // directly, without the buttons beside it, and expect the editor to work from what the list
    // holds.
    QListWidget *fonts() const { return m_editor->fontFamilyList(); }
    QStringList fontEntries() const
    {
        QStringList result;
        for (int k = 0; k < fonts()->count(); ++k)
            result.append(fonts()->item(k)->text());
        return result;
    }

    // Mode 1 adds a rule, mode 2 modifies the row selected in the table. A test that opens in mode
    // 2 must therefore have selected a row first, as openOn() does.
    void openEditor(int mode)
    {
        m_doc->intStyleEditMode = mode;
        // The mode is set before this, since the dialog is built from it and from the selected
        // row. When an editor is already open, the new one is built before the assignment destroys
        // the old one, so for a moment both exist.
        m_editor =
            std::make_unique<frmNewStyle>(*m_doc, *m_table, *m_windows, m_windows->catalogue);
        // show() returns at once, where exec() would block until the dialog closes. The test can
        // thus go on working with the controls, and it reads result() after OK or Cancel.
        m_editor->show();
        // Waits until the window is on the screen, because focus and key tests need a shown
        // window. QVERIFY returns only from this helper: on a failure the test is marked as
        // failed, but its next lines still run.
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    }

    // Opens the editor on a rule that the table holds, selected.
    void openOn(const QString &tag, const QString &name, const StyleRule &fields)
    {
        // The rule is appended and its row selected by count, so rules that the test added earlier
        // keep their rows. With one rule already there the edited one is row 1, as in
        // modifyToAnotherRowsSelector_isRefused().
        QVERIFY(m_table->AddStyle(withSelector(fields, tag, name)));
        m_table->selectRow(m_table->Count() - 1);
        openEditor(2);
    }

    // click() runs the OK handler before it returns, and the fake answers message boxes without
    // waiting for a user. Messages, table and focus can therefore be checked on the line after the
    // call.
    void pressOK() { child<QPushButton>(u"cmdOK"_s)->click(); }

    // Acts on the font picker once it is up, modal over the editor, and then stops looking.
    std::unique_ptr<QTimer> onPicker(std::function<void(frmFontSel *)> act)
    {
        // The click that opens the picker does not return until the picker closes, so nothing
        // after it in the test can act on the picker. A timer still fires in the picker's own
        // event loop. It must be started before the click, and the caller must hold the returned
        // pointer until then: destroying it stops the watch.
        auto timer = std::make_unique<QTimer>();
        timer->setInterval(5);
        QTimer *t = timer.get();
        // The timer is also the context object of the connection, so the lambda with the caller's
        // captured references goes away with it. While no picker is up, the cast gives null, also
        // for the modal editor itself, and the next tick tries again.
        connect(t, &QTimer::timeout, t, [t, act = std::move(act)] {
            if (auto *picker = qobject_cast<frmFontSel *>(QApplication::activeModalWidget())) {
                // Stopped before acting, since the action may click buttons and run events;
                // another tick in between would act on the same picker twice. The action has to
                // close the picker, or the click that opened it would never return.
                t->stop();
                act(picker);
            }
        });
        timer->start();
        return timer;
    }

    static QStringList entriesOf(const QListWidget *list)
    {
        QStringList result;
        for (int k = 0; k < list->count(); ++k)
            result.append(list->item(k)->text());
        return result;
    }

    // Opens the editor on the rule h1.title, font Arial, with one text of it replaced.
    void openOnRuleWith(int field, const QString &text)
    {
        QString tag = u"h1"_s;
        QString name = u"title"_s;
        // Arial keeps the rule acceptable to OK, which asks for at least one font. For
        // Field::FontFamily the given text takes its place. The field is one of TagText and
        // NameText or an int(Field), as in controlOf().
        StyleRule fields = fieldsOf({{Field::FontFamily, u"Arial"_s}});
        if (field == TagText)
            tag = text;
        else if (field == NameText)
            name = text;
        else
            fields.setField(Field(field), text);
        openOn(tag, name, fields);
    }

    // The text of the rule at the row, 0-based, that the editor shows in a control.
    QString ruleText(int row, int field) const
    {
        // The table stores the selector as one text, while the editor shows it in two boxes.
        // Splitting "h1.title" gives back the tag "h1" and the name "title" for comparison with
        // the box they came from.
        const SelectorParts parts =
            StyleTable::SplitSelector(m_table->row(row).selector().toString());
        if (field == TagText)
            return parts.htmlTag;
        if (field == NameText)
            return parts.styleName;
        return m_table->row(row).field(Field(field)).toString();
    }

private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one, so no
    // row sees rules, messages or answers left by another.
    void init()
    {
        m_doc = std::make_unique<DocumentState>();
        m_table = std::make_unique<StyleTable>();
        m_windows = std::make_unique<FakeWindowSystem>();
        // A small fixed set of families in place of those of the machine, so that tests of the
        // picker can compare the whole offered list. The families count as on screen only; tests
        // of the preview fill in installed and generics themselves.
        m_windows->catalogue.screen = {u"Arial"_s, u"Courier New"_s, u"Tahoma"_s, u"Verdana"_s};
        m_doc->blnFileOpened = true;
        // Starts from an open, saved document. A test can then tell from blnFileSaved alone
        // whether OK stored something: it must turn false after an accepted rule and stay true
        // after a refusal or Cancel.
        m_doc->markSaved();
    }

    // Runs after each test and data row, failed ones included. The editor goes first, so anything
    // it does on closing is still counted by the checks that follow.
    void cleanup()
    {
        m_editor.reset();
        // Makes a test fail for things it did not look at itself: a request the fake had not been
        // prepared for, or a busy state that was begun and not ended.
        QCOMPARE(m_windows->unexpected, 0);
        QCOMPARE(m_windows->busyDepth, 0);
    }

    // Checks the layout twice. The loop compares each control with the layout table through the
    // same conversion that the expected size uses; the numbers worked out by hand then check the
    // conversion itself.
    void layout_followsTheTable()
    {
        openEditor(1);
        // In twips, with 15 to the pixel: 8415 / 15 = 561 and 5895 / 15 = 393, the size checked
        // again below as plain pixels. The minimum size is the same, so the dialog can grow but
        // not shrink.
        QCOMPARE(m_editor->size(), QSize(Twips::toPixelsX(m_editor.get(), 8415),
                                         Twips::toPixelsY(m_editor.get(), 5895)));
        QCOMPARE(m_editor->minimumSize(), m_editor->size());
        QVERIFY(!(m_editor->windowFlags() &
                  (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(m_editor->isModal());
        for (const LayoutRow &place : frmNewStyle::layoutTable()) {
            auto *w = m_editor->findChild<QWidget *>(place.name);
            QVERIFY2(w, qPrintable(place.name));
            QCOMPARE(w->geometry(), Twips::toPixels(m_editor.get(), place.twips));
            // Buttons, check boxes among them, and labels show a caption from the table. For other
            // controls, such as text boxes and lists, the place alone is compared.
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                QCOMPARE(b->text(), place.caption);
            else if (auto *l = qobject_cast<QLabel *>(w))
                QCOMPARE(l->text(), place.caption);
        }
        // Worked out by hand from the table, 15 twips to the pixel.
        QCOMPARE(m_editor->logicalDpiX(), 96);
        // Guards the numbers below: a twip is 1/1440 inch, so 15 to the pixel holds at 96 dots per
        // inch and nowhere else. On a screen with another resolution the test stops here and not
        // at a puzzling rectangle.
        QCOMPARE(m_editor->logicalDpiY(), 96);
        QCOMPARE(m_editor->size(), QSize(561, 393));
        QCOMPARE(child<QWidget>(u"txtStyleName"_s)->geometry(), QRect(80, 24, 193, 19));
        QCOMPARE(child<QWidget>(u"lstFontFamily"_s)->geometry(), QRect(8, 64, 169, 82));
        QCOMPARE(child<QWidget>(u"cboFontDecoration"_s)->geometry(), QRect(192, 168, 81, 21));
        QCOMPARE(child<QWidget>(u"Label9"_s)->geometry(), QRect(8, 200, 265, 33));
        QCOMPARE(child<QWidget>(u"picBGColor"_s)->geometry(), QRect(240, 280, 33, 19));
        QCOMPARE(child<QWidget>(u"cmdOK"_s)->geometry(), QRect(88, 352, 89, 25));
        QCOMPARE(child<QWidget>(u"cmdCancel"_s)->geometry(), QRect(184, 352, 89, 25));
        QVERIFY(m_editor->captionsFit());
        QVERIFY(child<QPushButton>(u"cmdOK"_s)->isDefault());
    }

    void tabOrder_startsInTheTagBox()
    {
        openEditor(1);
        // Retried because the focus arrives with the activation of the window, which can come
        // after the window is exposed.
        QTRY_COMPARE(QApplication::focusWidget(), edit(u"txtHTMLTag"_s));
        const QStringList order{u"txtHTMLTag"_s,        u"txtStyleName"_s,   u"lstFontFamily"_s,
                                u"cmdAddFont"_s,        u"cmdRemoveFont"_s,  u"cmdFontFamilyUp"_s,
                                u"cmdFontFamilyDown"_s, u"cboFontWeight"_s,  u"cboFontStyle"_s,
                                u"cboFontDecoration"_s, u"txtFontSize"_s,    u"txtLineHeight"_s,
                                u"txtLetterSpacing"_s,  u"txtWordSpacing"_s, u"chkForeground"_s,
                                u"picColor"_s,          u"chkBackground"_s,  u"picBGColor"_s,
                                u"txtComment"_s,        u"cmdOK"_s,          u"cmdCancel"_s};
        QWidget *w = child<QWidget>(order.first());
        for (qsizetype k = 1; k < order.size(); ++k) {
            // The focus chain also holds labels, containers and inner parts of compound widgets.
            // Those that Tab does not stop at, or that have no object name, are passed over, so
            // the order lists just the controls a user reaches.
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty());
            QCOMPARE(w->objectName(), order[k]);
        }
    }

    // With no rule to load, texts and fonts are empty, the lists stand on their empty first entry
    // and both colour boxes are unticked. An untouched field is therefore handed on as an empty
    // text.
    void addMode_opensEmpty()
    {
        openEditor(1);
        QCOMPARE(m_editor->windowTitle(), u"Add New Style"_s);
        for (const QString &name :
             {u"txtHTMLTag"_s, u"txtStyleName"_s, u"txtFontSize"_s, u"txtLineHeight"_s,
              u"txtLetterSpacing"_s, u"txtWordSpacing"_s, u"txtComment"_s})
            QVERIFY2(edit(name)->text().isEmpty(), qPrintable(name));
        QCOMPARE(fonts()->count(), 0);
        const std::pair<QString, QStringList> lists[] = {
            {u"cboFontWeight"_s, {QString(), u"normal"_s, u"bold"_s}},
            {u"cboFontStyle"_s, {QString(), u"normal"_s, u"italic"_s, u"oblique"_s}},
            {u"cboFontDecoration"_s,
             {QString(), u"none"_s, u"blink"_s, u"line-through"_s, u"overline"_s, u"underline"_s}},
        };
        // The entries are compared with their order, because other tests choose by index: index 2
        // is "bold" in the weights and "italic" in the styles, and index 3 is "line-through" in
        // the decorations.
        for (const auto &[name, entries] : lists) {
            auto *combo = child<QComboBox>(name);
            QStringList shown;
            for (int k = 0; k < combo->count(); ++k)
                shown.append(combo->itemText(k));
            QCOMPARE(shown, entries);
            QCOMPARE(combo->currentIndex(), 0);
            // A user can choose from the list but not type. A keyword outside it comes from a
            // stored rule, which storedKeywordOutsideTheList_isHandedBack() covers.
            QVERIFY(!combo->isEditable());
        }
        QVERIFY(!child<QCheckBox>(u"chkForeground"_s)->isChecked());
        QVERIFY(!child<QCheckBox>(u"chkBackground"_s)->isChecked());
        // The swatches hold a value even while their boxes are unticked: black for the text and
        // white for the background. It is this value that ticking a box hands on, as in
        // colorBoxes_switchTheirSwatches().
        QCOMPARE(child<ColorSwatch>(u"picColor"_s)->colorValue(), 0u);
        QCOMPARE(child<ColorSwatch>(u"picBGColor"_s)->colorValue(), 0xFFFFFFu);
        QVERIFY(!child<ColorSwatch>(u"picColor"_s)->isEnabled());
        QVERIFY(!child<ColorSwatch>(u"picBGColor"_s)->isEnabled());
    }

    void modifyMode_loadsTheSelector_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("name");
        QTest::newRow("h1.title") << u"h1"_s << u"title"_s;
        QTest::newRow(".note") << QString() << u"note"_s;
        // The selector is split at its first dot: "div.box.wide" has the tag "div" and the name
        // "box.wide", and the later dot stays in the name.
        QTest::newRow("div.box.wide") << u"div"_s << u"box.wide"_s;
    }
    void modifyMode_loadsTheSelector()
    {
        QFETCH(QString, tag);
        QFETCH(QString, name);
        openOn(tag, name, fieldsOf({{Field::FontFamily, u"Arial"_s}}));
        QCOMPARE(m_editor->windowTitle(), u"Modify Existing Style"_s);
        QCOMPARE(edit(u"txtHTMLTag"_s)->text(), tag);
        QCOMPARE(edit(u"txtStyleName"_s)->text(), name);
        pressOK();
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        // The dot is written with an empty tag too, so the second row gives ".note".
        QCOMPARE(m_table->row(0).selector().toString(), tag + u'.' + name);
        // OK marks the document as changed although nothing was edited here; the dialog does not
        // compare the rule with what it loaded.
        QVERIFY(!m_doc->blnFileSaved);
        QVERIFY(m_windows->messages.isEmpty());
    }

    // Follows one rule from the table into the controls and back through OK without an edit. Most
    // texts return as they were; the blank font size becomes empty and the hex colour changes to
    // small letters.
    void modifyMode_handsBackWhatItLoaded()
    {
        const StyleRule stored = fieldsOf({{Field::FontFamily, u"Arial, Helvetica"_s},
                                           {Field::FontSize, u"   "_s},
                                           {Field::FontWeight, u"bold"_s},
                                           {Field::FontDecoration, u"underline"_s},
                                           {Field::LineHeight, u"14"_s},
                                           {Field::FontColor, u"#FF8000"_s},
                                           {Field::Comment, u"Page title"_s}});
        openOn(u"h1"_s, u"title"_s, stored);
        // The stored text is split at the comma alone, so the second entry keeps its leading
        // blank. Joining the entries with a bare comma then gives back "Arial, Helvetica" exactly;
        // trimming here would change an untouched rule.
        QCOMPARE(fontEntries(), (QStringList{u"Arial"_s, u" Helvetica"_s}));
        QVERIFY(fonts()->selectedItems().isEmpty());
        QVERIFY(edit(u"txtFontSize"_s)->text().isEmpty());
        QCOMPARE(child<QComboBox>(u"cboFontWeight"_s)->currentText(), u"bold"_s);
        QCOMPARE(child<QComboBox>(u"cboFontStyle"_s)->currentIndex(), 0);
        QVERIFY(child<QCheckBox>(u"chkForeground"_s)->isChecked());
        QVERIFY(child<ColorSwatch>(u"picColor"_s)->isEnabled());
        // Red is in the low byte of a colour value: #FF8000 has red FF, green 80 and blue 00,
        // which makes 0x0080FF.
        QCOMPARE(child<ColorSwatch>(u"picColor"_s)->colorValue(), 0x0080FFu);
        QVERIFY(!child<QCheckBox>(u"chkBackground"_s)->isChecked());
        pressOK();
        const StyleRule &rule = m_table->row(0);
        QCOMPARE(rule.field(Field::FontFamily).toString(), u"Arial, Helvetica"_s);
        QCOMPARE(rule.field(Field::FontSize).toString(), QString());
        // A text of "#" and six digits is read as a colour value and written anew, in small
        // letters. Forms other than that come back as text, see
        // unchangedOk_keepsColourTextsThatAreNoValue().
        QCOMPARE(rule.field(Field::FontColor).toString(), u"#ff8000"_s);
        QCOMPARE(rule.field(Field::BGColor).toString(), QString());
        QCOMPARE(rule.field(Field::Comment).toString(), u"Page title"_s);
        QCOMPARE(rule.field(Field::LineHeight).toString(), u"14"_s);
    }

    // Fills the controls with blanks round most texts to show which of them OK trims. Thirteen
    // texts are the tag, the name and the eleven fields listed in the expected order below.
    void ok_handsTheThirteenTextsToTheTable()
    {
        openEditor(1);
        edit(u"txtHTMLTag"_s)->setText(u"  Arial  "_s);
        edit(u"txtStyleName"_s)->setText(u" note "_s);
        // Font entries are joined with a comma and keep their own blanks, so these two give "Times
        // New Roman, Verdana " with the blank at the end.
        fonts()->addItems({u"Times New Roman"_s, u" Verdana "_s});
        // A plain number is rounded to whole points, with a half going to the even neighbour: 12.5
        // becomes 12, where 13.5 would become 14. The number with a unit further down, 1.5em, is
        // left as typed.
        edit(u"txtFontSize"_s)->setText(u" 12.5 "_s);
        child<QComboBox>(u"cboFontWeight"_s)->setCurrentIndex(2);
        child<QComboBox>(u"cboFontStyle"_s)->setCurrentIndex(2);
        child<QComboBox>(u"cboFontDecoration"_s)->setCurrentIndex(3);
        edit(u"txtLineHeight"_s)->setText(u"1.5em"_s);
        edit(u"txtLetterSpacing"_s)->setText(u"normal "_s);
        // Trimming takes away spaces, not tabs: "normal " loses its blank, while the tab before
        // the 2 reaches the table.
        edit(u"txtWordSpacing"_s)->setText(u"\t2"_s);
        // The background box is ticked without a colour being chosen, so the swatch's white is
        // handed on as "#ffffff". The foreground box stays unticked and its field is expected
        // empty.
        child<QCheckBox>(u"chkBackground"_s)->setChecked(true);
        edit(u"txtComment"_s)->setText(u"  a note: here  "_s);
        pressOK();
        QVERIFY(m_windows->messages.isEmpty());
        QCOMPARE(m_table->Count(), 1);
        const StyleRule &rule = m_table->row(0);
        QCOMPARE(rule.selector().toString(), u"Arial.note"_s);
        const QStringList expected{u"Times New Roman, Verdana "_s,
                                   u"12"_s,
                                   u"bold"_s,
                                   u"italic"_s,
                                   u"line-through"_s,
                                   u"1.5em"_s,
                                   u"normal"_s,
                                   u"\t2"_s,
                                   QString(),
                                   u"#ffffff"_s,
                                   u"a note: here"_s};
        // The expected texts are looked up by fieldIndex(), so the list above must follow the
        // order of the fields. A field added to the enum needs a text there as well, or the lookup
        // runs past its end.
        for (const Field field : orvanta::model::allFields)
            QCOMPARE(rule.field(field).toString(), expected[orvanta::model::fieldIndex(field)]);
        QVERIFY(!m_doc->blnFileSaved);
        // The new rule is the selected one.
        QCOMPARE(m_table->selectedIndex(), 0);
    }

    // Both the name and the fonts are missing at first, yet a single message comes: OK stops at
    // the first failing check, and the name is checked before the fonts.
    void ok_checksNameThenFonts()
    {
        openEditor(1);
        // Blanks alone count as an empty name, because the text is trimmed before the check.
        edit(u"txtStyleName"_s)->setText(u"   "_s);
        edit(u"txtHTMLTag"_s)->setText(u"   "_s);
        pressOK();
        const Message nameRequired{u"Style Name is required."_s, MsgButtons::Ok,
                                   MsgIcon::Information, MsgDefault::First, u"Add New Style"_s};
        const Message fontRequired{u"At least one Font has to be added to Font Family."_s,
                                   MsgButtons::Ok, MsgIcon::Information, MsgDefault::First,
                                   u"Add New Style"_s};
        QCOMPARE(m_windows->messages, QList<Message>{nameRequired});
        QCOMPARE(m_windows->messages.first().flags(), 64);
        edit(u"txtStyleName"_s)->setText(u"note"_s);
        pressOK();
        QCOMPARE(m_windows->messages, (QList<Message>{nameRequired, fontRequired}));
        // A refusal leaves the dialog open with the texts in it, so the same editor can be
        // corrected and OK pressed again, as the rest of this test does.
        QVERIFY(m_editor->isVisible());
        QCOMPARE(m_table->Count(), 0);
        // A blank tag is accepted: the selector begins with ".".
        fonts()->addItem(u"Arial"_s);
        pressOK();
        QCOMPARE(m_windows->messages.size(), 2);
        QCOMPARE(m_table->row(0).selector().toString(), u".note"_s);
    }

    // Texts that the style sheet file would not give back unchanged are refused at OK, in
    // one short sentence; a refused font entry is quoted.
    void ok_refusesTextsTheFileCannotKeep_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // Each row pairs one unsuitable text with the full sentence expected for it. The sentence
        // names the label of the field, except for the font list, where it quotes the entry.
        QTest::newRow("semicolon in comment")
            << u"txtComment"_s << u"a;b"_s << u"Comment cannot contain \";\"."_s;
        QTest::newRow("space in tag")
            << u"txtHTMLTag"_s << u"div p"_s << u"HTML Tag cannot contain a space."_s;
        QTest::newRow("space in name")
            << u"txtStyleName"_s << u"my class"_s << u"Style Name cannot contain a space."_s;
        QTest::newRow("brace in name")
            << u"txtStyleName"_s << u"x{y"_s << u"Style Name cannot contain \"{\"."_s;
        QTest::newRow("closing brace in tag")
            << u"txtHTMLTag"_s << u"p}"_s << u"HTML Tag cannot contain \"}\"."_s;
        QTest::newRow("colon in font")
            << u"lstFontFamily"_s << u"a:b"_s << u"Font \"a:b\" cannot contain \":\"."_s;
        QTest::newRow("semicolon in size")
            << u"txtFontSize"_s << u"12;"_s << u"Font Size cannot contain \";\"."_s;
        QTest::newRow("colon in line height")
            << u"txtLineHeight"_s << u"1:2"_s << u"Line Height cannot contain \":\"."_s;
        QTest::newRow("colon in letter spacing")
            << u"txtLetterSpacing"_s << u"a:"_s << u"Letter Spacing cannot contain \":\"."_s;
        QTest::newRow("brace in word spacing")
            << u"txtWordSpacing"_s << u"{2"_s << u"Word Spacing cannot contain \"{\"."_s;
        QTest::newRow("comment opener")
            << u"txtComment"_s << u"see /* here"_s << u"Comment cannot contain \"/*\"."_s;
        QTest::newRow("comment closer")
            << u"txtComment"_s << u"here */"_s << u"Comment cannot contain \"*/\"."_s;
        QTest::newRow("line break in comment")
            << u"txtComment"_s << u"a\nb"_s << u"Comment cannot contain a line break."_s;
        // The quote shows a line break as a sign, keeping the message on one line.
        QTest::newRow("line break in font") << u"lstFontFamily"_s << u"a\rb"_s
                                            << u"Font \"a\u21b5b\" cannot contain a line break."_s;
        // A browser reads "/*" as the start of a comment that runs to the next "*/", and a
        // backslash as an escape of the character after it.
        const std::pair<QString, QString> valueFields[] = {
            {u"txtHTMLTag"_s, u"HTML Tag"_s},         {u"txtStyleName"_s, u"Style Name"_s},
            {u"lstFontFamily"_s, QString()},          {u"txtFontSize"_s, u"Font Size"_s},
            {u"txtLineHeight"_s, u"Line Height"_s},   {u"txtLetterSpacing"_s, u"Letter Spacing"_s},
            {u"txtWordSpacing"_s, u"Word Spacing"_s},
        };
        // Puts four unsuitable texts into each of the seven controls, 28 rows in all. An empty
        // label marks the font list.
        for (const auto &[control, label] : valueFields) {
            // A font entry is quoted; the other fields are named.
            const QString named = label;
            // The lambda captures a plain copy of the label, as a structured binding could not be
            // captured before C++20. It builds the sentence from the text, needed for the font
            // quote, and the words for what is refused.
            const auto message = [named](const QString &text, const QString &what) -> QString {
                return (named.isEmpty() ? u"Font \""_s + text + u'"' : named) +
                       u" cannot contain "_s + what + u'.';
            };
            QTest::addRow("comment opener in %s", qPrintable(control))
                << control << u"1/*x"_s << message(u"1/*x"_s, u"\"/*\""_s);
            QTest::addRow("comment closer in %s", qPrintable(control))
                << control << u"x*/1"_s << message(u"x*/1"_s, u"\"*/\""_s);
            QTest::addRow("backslash in %s", qPrintable(control))
                << control << u"Foo\\"_s << message(u"Foo\\"_s, u"a backslash"_s);
            QTest::addRow("backslash inside %s", qPrintable(control))
                << control << u"a\\9b"_s << message(u"a\\9b"_s, u"a backslash"_s);
        }
        // U+0000 would make the file binary to the reader; the quote shows it as its sign.
        for (const auto &[control, label] : valueFields) {
            const QString message = (label.isEmpty() ? u"Font \"a\u2400b\""_s : label) +
                                    u" cannot contain a null character (U+0000)."_s;
            QTest::addRow("U+0000 in %s", qPrintable(control))
                << control << u"a\u0000b"_s << message;
        }
        // A _s literal carries its length, so the null character stays inside the text and does
        // not end it: the text has three characters.
        QTest::newRow("U+0000 in txtComment")
            << u"txtComment"_s << u"a\u0000b"_s
            << u"Comment cannot contain a null character (U+0000)."_s;
        // The backslash stands before the comment mark in the text, yet the mark is the one named.
        // What is reported depends on the order of the checks, not on the place in the text.
        QTest::newRow("opener and backslash: the comment mark is named")
            << u"txtFontSize"_s << u"1\\/*"_s << u"Font Size cannot contain \"/*\"."_s;
    }
    void ok_refusesTextsTheFileCannotKeep()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        openEditor(1);
        // A good name and a good font come first, so that the text under test is the one thing OK
        // can refuse. For the name control the next step overwrites this name.
        edit(u"txtStyleName"_s)->setText(u"note"_s);
        fonts()->addItem(u"Arial"_s);
        // The font list gets the text as a second entry after Arial. This is why row 1 is expected
        // to be selected after the refusal.
        if (control == u"lstFontFamily")
            fonts()->addItem(text);
        else
            edit(control)->setText(text);
        pressOK();
        const Message refused{message, MsgButtons::Ok, MsgIcon::Information, MsgDefault::First,
                              u"Add New Style"_s};
        QCOMPARE(m_windows->messages, QList<Message>{refused});
        QCOMPARE(m_windows->messages.first().flags(), 64);
        // The focus shows the user which control to correct. It has to be on the refused control
        // itself and not merely somewhere in the dialog.
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(control));
        if (control == u"lstFontFamily")
            QCOMPARE(fonts()->selectedItems(), QList<QListWidgetItem *>{fonts()->item(1)});
        QCOMPARE(m_table->Count(), 0);
        QVERIFY(m_doc->blnFileSaved);
        QVERIFY(m_editor->isVisible());
    }

    // The first refused font entry is selected, whichever was before, and the message quotes
    // it, cut when long so that the sentence stays on one line.
    void ok_selectsAndQuotesTheRefusedFontEntry_data()
    {
        QTest::addColumn<QStringList>("entries");
        // A row of -1 stands for no selection; setCurrentRow() takes it as such. The rows start
        // from different selections to show that the refused row is selected in each case.
        QTest::addColumn<int>("selectedBefore");
        QTest::addColumn<int>("refusedRow");
        QTest::addColumn<QString>("message");
        QTest::newRow("middle entry, another selected")
            << QStringList{u"Arial"_s, u"a:b"_s, u"Verdana"_s} << 2 << 1
            << u"Font \"a:b\" cannot contain \":\"."_s;
        QTest::newRow("last entry, none selected")
            << QStringList{u"Arial"_s, u"Verdana"_s, u"x;y"_s} << -1 << 2
            << u"Font \"x;y\" cannot contain \";\"."_s;
        QTest::newRow("the first of two refused entries")
            << QStringList{u"Arial"_s, u"b\\c"_s, u"d:e"_s} << 0 << 1
            << u"Font \"b\\c\" cannot contain a backslash."_s;
        QTest::newRow("an entry with blanks, quoted as it stands")
            << QStringList{u" Times New Roman: "_s, u"serif"_s} << 1 << 0
            << u"Font \" Times New Roman: \" cannot contain \":\"."_s;
        // The whole message may take 48 characters. The words before the quoted entry take 6 and
        // those after it 21, which leaves 21 for the entry: 20 of its own and the ellipsis.
        QTest::newRow("a long entry is cut")
            << QStringList{u"Arial"_s, u"Times New Roman:Bold Italic"_s} << -1 << 1
            << u"Font \"Times New Roman:Bold\u2026\" cannot contain \":\"."_s;
        // The pair of carriage return and line feed is shown as a single sign. The longer ending
        // takes 30 characters, so 48 - 6 - 30 leaves 12 for the entry: "Verdana", the sign, "Bol"
        // and the ellipsis.
        QTest::newRow("a long entry with a line break")
            << QStringList{u"Verdana\r\nBold Italic"_s} << -1 << 0
            << u"Font \"Verdana\u21b5Bol\u2026\" cannot contain a line break."_s;
        // Again 11 units and the ellipsis would fit, but the eleventh is the first half of a
        // surrogate pair. The cut moves back to the ten letters, since half a pair is not a valid
        // character.
        QTest::newRow("no cut inside a character of two units")
            << QStringList{QString(10, u'a') + u"\U0001F600\nb"_s} << -1 << 0
            << QString(u"Font \""_s + QString(10, u'a') +
                       u"\u2026\" cannot contain a line break."_s);
    }
    void ok_selectsAndQuotesTheRefusedFontEntry()
    {
        QFETCH(QStringList, entries);
        QFETCH(int, selectedBefore);
        QFETCH(int, refusedRow);
        QFETCH(QString, message);
        openEditor(1);
        edit(u"txtStyleName"_s)->setText(u"note"_s);
        fonts()->addItems(entries);
        fonts()->setCurrentRow(selectedBefore);
        pressOK();
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_windows->messages.first().text, message);
        QVERIFY(!message.contains(u'\n') && !message.contains(u'\r'));
        // The limit behind the cut entries of the data rows. A longer sentence about fonts leaves
        // less room for the quoted name and so changes the expected cuts.
        QVERIFY(message.size() <= 48);
        QCOMPARE(fonts()->currentRow(), refusedRow);
        QCOMPARE(fonts()->selectedItems(), QList<QListWidgetItem *>{fonts()->item(refusedRow)});
        QCOMPARE(QApplication::focusWidget(), fonts());
        // Selecting and quoting must not alter the entries: the signs and the ellipsis belong to
        // the message, while the list keeps the texts as typed.
        QCOMPARE(fontEntries(), entries);
        QCOMPARE(m_table->Count(), 0);
        QVERIFY(m_editor->isVisible());
    }

    // The counterpart of the refusals above: texts that look close to a refused one but are to be
    // stored without a message.
    void ok_acceptsWhatTheFileKeeps_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("colon in comment") << u"txtComment"_s << u"note: a"_s;
        QTest::newRow("dot in tag") << u"txtHTMLTag"_s << u"a.b"_s;
        // A space inside a tag is refused, yet spaces round it pass, because the tag is trimmed
        // before it is checked.
        QTest::newRow("spaces round the tag") << u"txtHTMLTag"_s << u"  p  "_s;
        QTest::newRow("comma and spaces in font") << u"lstFontFamily"_s << u" a, b "_s;
        QTest::newRow("slash and star apart") << u"txtComment"_s << u"a / * b"_s;
        // The check for blanks in the name is for the space character; a tab gets through it.
        QTest::newRow("tab in name") << u"txtStyleName"_s << u"a\tb"_s;
        // Inside the comment a backslash is plain text to a browser.
        QTest::newRow("backslash in comment") << u"txtComment"_s << u"C:\\styles"_s;
        QTest::newRow("slash in size") << u"txtFontSize"_s << u"12pt/1"_s;
        QTest::newRow("star as the tag") << u"txtHTMLTag"_s << u"*"_s;
        QTest::newRow("star and slash apart in a font") << u"lstFontFamily"_s << u"a* /b"_s;
    }
    void ok_acceptsWhatTheFileKeeps()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        openEditor(1);
        edit(u"txtStyleName"_s)->setText(u"note"_s);
        fonts()->addItem(u"Arial"_s);
        if (control == u"lstFontFamily")
            fonts()->addItem(text);
        else
            edit(control)->setText(text);
        pressOK();
        QVERIFY(m_windows->messages.isEmpty());
        QCOMPARE(m_table->Count(), 1);
    }

    // Selectors are compared without regard to case, so "p.title" collides with the stored
    // "P.Title". After the refusal the same dialog is corrected and accepted.
    void duplicateSelector_keepsTheDialogOpen()
    {
        QVERIFY(m_table->AddStyle(
            withSelector(fieldsOf({{Field::FontFamily, u"Arial"_s}}), u"P"_s, u"Title"_s)));
        openEditor(1);
        edit(u"txtHTMLTag"_s)->setText(u"p"_s);
        edit(u"txtStyleName"_s)->setText(u"title"_s);
        fonts()->addItem(u"Arial"_s);
        // Gives OK the focus first, so that finding it in the name box afterwards proves that the
        // refusal moved it there.
        child<QPushButton>(u"cmdOK"_s)->setFocus();
        pressOK();
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_windows->messages.first().text, u"You cannot have duplicate Style names!"_s);
        QCOMPARE(m_windows->messages.first().title, u"Add New Style"_s);
        QCOMPARE(QApplication::focusWidget(), edit(u"txtStyleName"_s));
        QCOMPARE(m_table->Count(), 1);
        // The rule at the start went into the table directly, which leaves the document alone.
        // blnFileSaved is therefore still true unless the refused OK had changed it.
        QVERIFY(m_doc->blnFileSaved);
        QCOMPARE(edit(u"txtHTMLTag"_s)->text(), u"p"_s);
        edit(u"txtStyleName"_s)->setText(u"title2"_s);
        pressOK();
        QCOMPARE(m_table->Count(), 2);
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
    }

    void modifyToAnotherRowsSelector_isRefused()
    {
        QVERIFY(m_table->AddStyle(
            withSelector(fieldsOf({{Field::FontFamily, u"Arial"_s}}), u"h1"_s, u"a"_s)));
        // The edited rule is row 1, and "h1.A" meets "h1.a" in row 0. The edited row itself does
        // not count as a duplicate: the other Modify tests press OK with the selector unchanged
        // and are accepted.
        openOn(u"h1"_s, u"b"_s, fieldsOf({{Field::FontFamily, u"Arial"_s}}));
        edit(u"txtStyleName"_s)->setText(u"A"_s);
        pressOK();
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_table->row(1).selector().toString(), u"h1.b"_s);
    }

    void cancel_changesNothing()
    {
        openOn(u"h1"_s, u"title"_s, fieldsOf({{Field::FontFamily, u"Arial"_s}}));
        edit(u"txtStyleName"_s)->setText(u"other"_s);
        fonts()->addItem(u"Verdana"_s);
        // Escape closes the dialog as Cancel does. The edits of the name and the fonts lived in
        // the controls alone, so the table still has the rule as it was loaded.
        QTest::keyClick(m_editor.get(), Qt::Key_Escape);
        QCOMPARE(m_editor->result(), int(QDialog::Rejected));
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(m_table->row(0).selector().toString(), u"h1.title"_s);
        QCOMPARE(m_table->row(0).field(Field::FontFamily).toString(), u"Arial"_s);
        QVERIFY(m_doc->blnFileSaved);
    }

    // Traces one entry through the list of A, B and C. The buttons act on the selected row, do
    // nothing without one, and do nothing at either end of the list.
    void fontButtons_actOnTheSelectedEntry()
    {
        openOn(u"p"_s, u"x"_s, fieldsOf({{Field::FontFamily, u"A,B,C"_s}}));
        auto click = [this](const QString &name) { child<QPushButton>(name)->click(); };
        // No entry selected: nothing moves, nothing goes.
        for (const QString &name :
             {u"cmdRemoveFont"_s, u"cmdFontFamilyUp"_s, u"cmdFontFamilyDown"_s})
            click(name);
        QCOMPARE(fontEntries(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));

        fonts()->setCurrentRow(0);
        click(u"cmdFontFamilyUp"_s);
        QCOMPARE(fontEntries(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        click(u"cmdFontFamilyDown"_s);
        QCOMPARE(fontEntries(), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
        // The selection moves with the entry. Were it to stay on row 0, the next click would move
        // B and not A again.
        QCOMPARE(fonts()->currentRow(), 1);
        QVERIFY(fonts()->item(1)->isSelected());
        // The first of these clicks takes A from row 1 to row 2. The second finds it at the end
        // and must leave the list as it is.
        click(u"cmdFontFamilyDown"_s);
        click(u"cmdFontFamilyDown"_s);
        QCOMPARE(fontEntries(), (QStringList{u"B"_s, u"C"_s, u"A"_s}));
        click(u"cmdFontFamilyUp"_s);
        QCOMPARE(fontEntries(), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
        QCOMPARE(fonts()->selectedItems().first()->text(), u"A"_s);

        const int busyBefore = m_windows->busyCalls;
        click(u"cmdRemoveFont"_s);
        QCOMPARE(fontEntries(), (QStringList{u"B"_s, u"C"_s}));
        // Removing leaves nothing selected, so a repeated click, as below, cannot take out the
        // neighbour by mistake. One removal accounts for one busy state.
        QVERIFY(fonts()->selectedItems().isEmpty());
        QCOMPARE(m_windows->busyCalls, busyBefore + 1);
        click(u"cmdRemoveFont"_s);
        QCOMPARE(fontEntries(), (QStringList{u"B"_s, u"C"_s}));
    }

    void colorBoxes_switchTheirSwatches()
    {
        openOn(u"p"_s, u"x"_s,
               fieldsOf({{Field::FontFamily, u"Arial"_s}, {Field::FontColor, u"#0000ff"_s}}));
        auto *box = child<QCheckBox>(u"chkForeground"_s);
        auto *swatch = child<ColorSwatch>(u"picColor"_s);
        box->click();
        QVERIFY(!swatch->isEnabled());
        // Unticking disables the swatch but keeps its value, blue in the high byte for #0000ff.
        // Ticking again could then hand on the same colour, while OK with the box unticked stores
        // an empty text.
        QCOMPARE(swatch->colorValue(), 0xFF0000u);
        // A disabled swatch takes no clicks.
        QTest::mouseClick(swatch, Qt::LeftButton);
        QVERIFY(m_windows->colorRequests.isEmpty());
        pressOK();
        QCOMPARE(m_table->row(0).field(Field::FontColor).toString(), QString());

        // OK has closed the first editor, and a new one in mode 2 takes its rule from the selected
        // row, so the row is selected explicitly.
        m_table->selectRow(0);
        openEditor(2);
        // On, off and on again: the box ends ticked. The rule had no background, so OK hands on
        // the swatch's default white.
        child<QCheckBox>(u"chkBackground"_s)->click();
        child<QCheckBox>(u"chkBackground"_s)->click();
        child<QCheckBox>(u"chkBackground"_s)->click();
        QVERIFY(child<ColorSwatch>(u"picBGColor"_s)->isEnabled());
        pressOK();
        QCOMPARE(m_table->row(0).field(Field::BGColor).toString(), u"#ffffff"_s);
    }

    // The chooser starts on the colour its swatch shows, whichever colour the other swatch
    // or an earlier chooser had; it offers the opacity only to a colour that has one.
    void swatchClick_opensTheChooserOnTheSwatchsColour_data()
    {
        // Each row gives the stored text and the value and opacity the chooser must start with. A
        // share of opacity becomes a step of 0 to 255: 25% of 255 is 63.75 and so 64.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<uint>("value");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("showAlpha");
        QTest::newRow("hex") << u"#ff8000"_s << 0x0080FFu << 255 << false;
        QTest::newRow("named") << u"navy"_s << 0x800000u << 255 << false;
        QTest::newRow("rgb()") << u"rgb(255,0,0)"_s << 0x0000FFu << 255 << false;
        QTest::newRow("hsl()") << u"hsl(120 100% 50%)"_s << 0x00FF00u << 255 << false;
        QTest::newRow("hex with alpha") << u"#00ff0080"_s << 0x00FF00u << 0x80 << true;
        QTest::newRow("rgb() with alpha") << u"rgb(0 0 255 / 25%)"_s << 0xFF0000u << 64 << true;
        QTest::newRow("transparent") << u"transparent"_s << 0x000000u << 0 << true;
        // No colour of its own: the chooser starts on the value the swatch holds.
        QTest::newRow("variable") << u"var(--ink)"_s << 0x000000u << 255 << false;
        QTest::newRow("currentcolor") << u"currentcolor"_s << 0x000000u << 255 << false;
    }
    void swatchClick_opensTheChooserOnTheSwatchsColour()
    {
        QFETCH(QString, stored);
        QFETCH(uint, value);
        QFETCH(int, alpha);
        QFETCH(bool, showAlpha);
        openOn(u"p"_s, u"x"_s,
               fieldsOf({{Field::FontFamily, u"Arial"_s}, {Field::FontColor, stored}}));
        // The rule has no background, so its swatch is disabled until the box is ticked, and a
        // disabled swatch opens no chooser.
        child<QCheckBox>(u"chkBackground"_s)->click();
        // A colour chosen for the background first changes nothing for the text's chooser.
        m_windows->colors = {ChooserColor{0x123456}, std::nullopt, std::nullopt};
        // Three openings use up the three queued answers in order: the background gets 0x123456,
        // then the text's chooser and the background's second one are cancelled with nullopt.
        QTest::mouseClick(child<ColorSwatch>(u"picBGColor"_s), Qt::LeftButton);
        QTest::mouseClick(child<ColorSwatch>(u"picColor"_s), Qt::LeftButton);
        QTest::mouseClick(child<ColorSwatch>(u"picBGColor"_s), Qt::LeftButton);
        using Request = FakeWindowSystem::ColorRequest;
        // The third request starts with 0x123456, which shows that the chosen colour stayed and
        // that cancelling the text's chooser in between did not touch it. The first starts with
        // the default white.
        QCOMPARE(m_windows->colorRequests,
                 (QList<Request>{Request{ChooserColor{0xFFFFFF}, false},
                                 Request{ChooserColor{value, alpha}, showAlpha},
                                 Request{ChooserColor{0x123456}, false}}));
        QCOMPARE(m_windows->unexpected, 0);
    }

    // While the chooser is open the swatch and the preview follow the colour it shows;
    // Cancel puts back the colour text and the preview as they were, OK keeps the chosen one.
    void colourChooser_previewFollowsItsMoves_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("accepted");
        // The texts before and after are the preview's, with the opacity in front; the stored and
        // saved ones are CSS, with the opacity last. So #10203040 in the file is drawn as
        // #40102030.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("after");
        QTest::newRow("OK") << u"#102030"_s << true << u"#ff102030"_s << u"#00ff00"_s
                            << u"#ff00ff00"_s;
        QTest::newRow("Cancel") << u"#102030"_s << false << u"#ff102030"_s << u"#102030"_s
                                << u"#ff102030"_s;
        // A colour text from the file comes back byte for byte.
        QTest::newRow("Cancel on a kept text") << u" rgb(16 32 48)"_s << false << u"#ff102030"_s
                                               << u" rgb(16 32 48)"_s << u"#ff102030"_s;
        QTest::newRow("Cancel on a variable")
            << u"var(--paper)"_s << false << u"unset"_s << u"var(--paper)"_s << u"unset"_s;
        // With an opacity of its own the colour keeps one, in two more hex digits.
        QTest::newRow("OK with alpha")
            << u"#10203040"_s << true << u"#40102030"_s << u"#00ff0040"_s << u"#4000ff00"_s;
        QTest::newRow("Cancel with alpha")
            << u"#10203040"_s << false << u"#40102030"_s << u"#10203040"_s << u"#40102030"_s;
    }
    // Opens the chooser once on the background's swatch, lets it show two colours, and looks at
    // the preview and the swatch at three moments: before, while it is open, and after it has
    // closed.
    void colourChooser_previewFollowsItsMoves()
    {
        QFETCH(QString, stored);
        QFETCH(bool, accepted);
        QFETCH(QString, before);
        QFETCH(QString, saved);
        QFETCH(QString, after);
        openOn(u"p"_s, u"x"_s,
               fieldsOf({{Field::FontFamily, u"Arial"_s}, {Field::BGColor, stored}}));
        const StyleSampleView *preview = m_editor->preview();
        auto *swatch = child<ColorSwatch>(u"picBGColor"_s);
        QCOMPARE(described(preview->sampleStyle(), u"background"_s), before);
        // The opacity is read from the swatch and passed along with the moves and the chosen
        // colour, so that a change of colour alone is tested and the opacity has to survive it.
        const int alpha = swatch->alpha();
        m_windows->colorMoves = {{ChooserColor{0x336699, alpha}, ChooserColor{0x0000FF, alpha}}};
        QString whileOpen;
        ColorValue swatchWhileOpen = 0;
        // Called by the fake while the click below is still running, the one time the passing
        // colour can be seen. The values are copied out and compared later, as the preview has
        // changed again by then.
        m_windows->onColorChooser = [&] {
            whileOpen = described(preview->sampleStyle(), u"background"_s);
            swatchWhileOpen = swatch->colorValue();
        };
        // An answer without a colour stands for Cancel. On OK the chosen green differs from the
        // last move, red, so a preview that merely stayed at the last move would fail.
        m_windows->colors = {accepted ? std::optional(ChooserColor{0x00FF00, alpha})
                                      : std::nullopt};
        QTest::mouseClick(swatch, Qt::LeftButton);
        // The last move, red, shows while the chooser is open.
        QCOMPARE(whileOpen, QColor(255, 0, 0, alpha).name(QColor::HexArgb));
        QCOMPARE(swatchWhileOpen, 0x0000FFu);
        QCOMPARE(described(preview->sampleStyle(), u"background"_s), after);
        QCOMPARE(swatch->alpha(), alpha);
        // OK of the editor after the chooser has closed: a cancelled chooser must not have turned
        // the stored text into a value, which the rows with rgb() and var() would reveal.
        pressOK();
        QCOMPARE(m_table->row(0).field(Field::BGColor).toString(), saved);
    }

    void storedKeywordOutsideTheList_isHandedBack_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("handedBack");
        // A keyword is matched to the list by its exact text: "Bold" is not taken for "bold" and
        // comes back with its capital. A number such as 700 is kept in the same way.
        QTest::newRow("700") << int(Field::FontWeight) << u"700"_s << u"700"_s;
        QTest::newRow("Bold") << int(Field::FontWeight) << u"Bold"_s << u"Bold"_s;
        // The box shows the stored text with its blank, and OK trims it on the way back.
        QTest::newRow(" bold") << int(Field::FontWeight) << u" bold"_s << u"bold"_s;
        QTest::newRow("Italic") << int(Field::FontStyle) << u"Italic"_s << u"Italic"_s;
        QTest::newRow("wavy") << int(Field::FontDecoration) << u"underline wavy"_s
                              << u"underline wavy"_s;
    }
    void storedKeywordOutsideTheList_isHandedBack()
    {
        QFETCH(int, field);
        QFETCH(QString, stored);
        QFETCH(QString, handedBack);
        StyleRule fields = fieldsOf({{Field::FontFamily, u"Arial"_s}});
        fields.setField(Field(field), stored);
        openOn(u"p"_s, u"x"_s, fields);
        const QString list = Field(field) == Field::FontWeight  ? u"cboFontWeight"_s
                             : Field(field) == Field::FontStyle ? u"cboFontStyle"_s
                                                                : u"cboFontDecoration"_s;
        QCOMPARE(child<QComboBox>(list)->currentText(), stored);
        pressOK();
        QCOMPARE(m_table->row(0).field(Field(field)).toString(), handedBack);
    }

    void storedColourOutsideTheHexForm_isKept_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<uint>("shown");
        QTest::addColumn<uint>("shownAsBackground");
        QTest::newRow("named") << u"red"_s << 0x0000FFu << 0x0000FFu;
        // Each digit of the short form is doubled: #f80 is #ff8800, and with blue in the high byte
        // that makes 0x0088FF.
        QTest::newRow("short hex") << u"#f80"_s << 0x0088FFu << 0x0088FFu;
        // The swatch reads a colour as the preview does, with the CSS parser.
        QTest::newRow("rgb()") << u"rgb(255,0,0)"_s << 0x0000FFu << 0x0000FFu;
        QTest::newRow("hsl()") << u"hsl(120 100% 50%)"_s << 0x00FF00u << 0x00FF00u;
        // A colour that only the page gives keeps the defaults: black text, white ground.
        QTest::newRow("variable") << u"var(--ink)"_s << 0x000000u << 0xFFFFFFu;
    }
    void storedColourOutsideTheHexForm_isKept()
    {
        QFETCH(QString, stored);
        QFETCH(uint, shown);
        QFETCH(uint, shownAsBackground);
        openOn(u"p"_s, u"x"_s,
               fieldsOf({{Field::FontFamily, u"Arial"_s},
                         {Field::FontColor, stored},
                         {Field::BGColor, stored}}));
        QVERIFY(child<QCheckBox>(u"chkForeground"_s)->isChecked());
        QCOMPARE(child<ColorSwatch>(u"picColor"_s)->colorValue(), shown);
        QCOMPARE(child<ColorSwatch>(u"picBGColor"_s)->colorValue(), shownAsBackground);
        // Picking a colour replaces the text; the untouched one comes back unchanged.
        m_windows->colors = {ChooserColor{0x00FF00}};
        // Replaces the colour of the background alone. Both fields began with the same text, so
        // the foreground shows that an untouched text survives OK next to a changed one.
        QTest::mouseClick(child<ColorSwatch>(u"picBGColor"_s), Qt::LeftButton);
        pressOK();
        QCOMPARE(m_table->row(0).field(Field::FontColor).toString(), stored);
        QCOMPARE(m_table->row(0).field(Field::BGColor).toString(), u"#00ff00"_s);

        // Unticking drops it; ticking again hands on the colour the swatch shows.
        m_table->selectRow(0);
        // Puts the original texts back for a second round, because the first OK stored a new
        // background. The row has to be selected before, as ModifyStyle() names none.
        m_table->ModifyStyle(
            withSelector(fieldsOf({{Field::FontFamily, u"Arial"_s}, {Field::FontColor, stored}}),
                         u"p"_s, u"x"_s));
        openEditor(2);
        // The first click drops the stored text and the second leaves just the value of the
        // swatch. A text such as var(--ink) thus ends as "#000000", the value shown for it, and
        // not as the variable.
        child<QCheckBox>(u"chkForeground"_s)->click();
        child<QCheckBox>(u"chkForeground"_s)->click();
        pressOK();
        QCOMPARE(m_table->row(0).field(Field::FontColor).toString(), ColorToCssHex(shown));
    }

    // The swatch shows a colour as the preview draws it: its opacity, or that only the
    // page decides it; unticking leaves the value that ticking again hands on, opaque.
    void swatch_showsTheColourThePreviewDraws_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<uint>("value");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<bool>("pageDecides");
        QTest::newRow("hex") << u"#336699"_s << 0x996633u << 255 << false;
        QTest::newRow("hex with alpha") << u"#33669980"_s << 0x996633u << 0x80 << false;
        // An opacity of 0.5 is 127.5 of 255 and is rounded up to 128.
        QTest::newRow("hsla()") << u"hsla(0, 100%, 50%, 0.5)"_s << 0x0000FFu << 128 << false;
        QTest::newRow("transparent") << u"transparent"_s << 0x000000u << 0 << false;
        QTest::newRow("currentcolor") << u"currentColor"_s << 0xFFFFFFu << 255 << true;
        QTest::newRow("variable") << u"var(--paper)"_s << 0xFFFFFFu << 255 << true;
        QTest::newRow("system colour") << u"Canvas"_s << 0xFFFFFFu << 255 << true;
        QTest::newRow("inherited") << u"inherit"_s << 0xFFFFFFu << 255 << true;
        QTest::newRow("important") << u"#0000ff !important"_s << 0xFF0000u << 255 << false;
        // Dropped by a browser: the preview draws the default, and so does the swatch.
        QTest::newRow("no colour") << u"1px #abcdef"_s << 0xFFFFFFu << 255 << false;
    }
    void swatch_showsTheColourThePreviewDraws()
    {
        QFETCH(QString, stored);
        QFETCH(uint, value);
        QFETCH(int, alpha);
        QFETCH(bool, pageDecides);
        openOn(u"p"_s, u"x"_s,
               fieldsOf({{Field::FontFamily, u"Arial"_s}, {Field::BGColor, stored}}));
        auto *swatch = child<ColorSwatch>(u"picBGColor"_s);
        QCOMPARE(swatch->colorValue(), value);
        QCOMPARE(swatch->alpha(), alpha);
        QCOMPARE(swatch->pageDecides(), pageDecides);
        // The tool tip is there in just those cases where the page decides the colour, since the
        // shown value alone cannot tell the user so.
        QCOMPARE(swatch->toolTip().isEmpty(), !pageDecides);
        const QString drawn = described(m_editor->preview()->sampleStyle(), u"background"_s);
        // Rows that show white are left out: there the swatch has fallen back to its default,
        // while the preview may draw no background at all and would read "unset".
        if (!pageDecides && value != 0xFFFFFFu)
            QCOMPARE(drawn, ColorSwatch::toQColor(value, alpha).name(QColor::HexArgb));

        child<QCheckBox>(u"chkBackground"_s)->click();
        QCOMPARE(swatch->colorValue(), value);
        // Unticking drops the opacity and the mark that the page decides, but not the value. For
        // "transparent" this leaves opaque black, so ticking again and pressing OK stores
        // "#000000".
        QCOMPARE(swatch->alpha(), 255);
        QVERIFY(!swatch->pageDecides());
        child<QCheckBox>(u"chkBackground"_s)->click();
        pressOK();
        QCOMPARE(m_table->row(0).field(Field::BGColor).toString(), ColorToCssHex(value));
    }

    // A colour text is a colour value only as "#" and six digits, or the six digits alone;
    // any other is handed back byte for byte, not as a colour made of its last digits.
    void unchangedOk_keepsColourTextsThatAreNoValue_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<uint>("foreground");
        QTest::addColumn<uint>("background");
        QTest::newRow("alpha after the digits") << u"#ff000080"_s << 0x0000FFu << 0x0000FFu;
        QTest::newRow("short form with alpha") << u"#f80a"_s << 0x0088FFu << 0x0088FFu;
        QTest::newRow("a length before the colour") << u"1px #abcdef"_s << 0x000000u << 0xFFFFFFu;
        QTest::newRow("spaces before the mark") << u"   #00ff00"_s << 0x00FF00u << 0x00FF00u;
        QTest::newRow("text before the digits") << u"colour: 0000ff"_s << 0x000000u << 0xFFFFFFu;
        QTest::newRow("seven digits") << u"0abcdef"_s << 0x000000u << 0xFFFFFFu;
        // The CSS parser skips the blank at the end, so the swatch shows the colour, yet the text
        // is not the strict form and must come back with its blank.
        QTest::newRow("space after the digits") << u"#abcdef "_s << 0xEFCDABu << 0xEFCDABu;
    }
    void unchangedOk_keepsColourTextsThatAreNoValue()
    {
        QFETCH(QString, stored);
        QFETCH(uint, foreground);
        QFETCH(uint, background);
        openOn(u"p"_s, u"x"_s,
               fieldsOf({{Field::FontFamily, u"Arial"_s},
                         {Field::FontColor, stored},
                         {Field::BGColor, stored}}));
        // The box is ticked for any text that is not empty, even one that gives no colour. Were it
        // left unticked, OK would drop the text from the rule.
        QVERIFY(child<QCheckBox>(u"chkForeground"_s)->isChecked());
        QVERIFY(child<QCheckBox>(u"chkBackground"_s)->isChecked());
        QCOMPARE(child<ColorSwatch>(u"picColor"_s)->colorValue(), foreground);
        QCOMPARE(child<ColorSwatch>(u"picBGColor"_s)->colorValue(), background);
        pressOK();
        QVERIFY(m_windows->messages.isEmpty());
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        QCOMPARE(m_table->row(0).field(Field::FontColor).toString(), stored);
        QCOMPARE(m_table->row(0).field(Field::BGColor).toString(), stored);
    }

    // Every text, however long, comes back whole from an unchanged Modify and OK.
    void unchangedOk_keepsLongTexts_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        // Past 32767 characters, the default limit of a QLineEdit, so a box left at that limit
        // would cut the text.
        const qsizetype length = 40001;
        QTest::newRow("tag") << TagText << repeated(u"h"_s, length);
        QTest::newRow("name") << NameText << repeated(u"ab"_s, length);
        QTest::newRow("font") << int(Field::FontFamily)
                              << repeated(u"Arial Narrow "_s, length) + u"X"_s;
        QTest::newRow("size") << int(Field::FontSize) << repeated(u"1pt"_s, length);
        QTest::newRow("weight") << int(Field::FontWeight) << repeated(u"w"_s, length);
        QTest::newRow("style") << int(Field::FontStyle) << repeated(u"s"_s, length);
        QTest::newRow("decoration") << int(Field::FontDecoration) << repeated(u"d"_s, length);
        QTest::newRow("line height") << int(Field::LineHeight) << repeated(u"2em"_s, length);
        QTest::newRow("letter spacing") << int(Field::LetterSpacing) << repeated(u"3px"_s, length);
        QTest::newRow("word spacing") << int(Field::WordSpacing) << repeated(u"4pt"_s, length);
        QTest::newRow("colour") << int(Field::FontColor) << repeated(u"rgb(1,2,3)"_s, length);
        QTest::newRow("background") << int(Field::BGColor) << repeated(u"hsl(1,2%,3%)"_s, length);
        // The piece ends in a blank, and OK trims the comment. The added word makes the text end
        // in a letter, so that it can come back whole.
        QTest::newRow("comment") << int(Field::Comment)
                                 << repeated(u"a long note "_s, length) + u"end"_s;
        QTest::newRow("comment one past a line edit's default")
            << int(Field::Comment) << repeated(u"c"_s, 32768);
        QTest::newRow("comment of 200000") << int(Field::Comment) << repeated(u"e"_s, 200000);
    }
    void unchangedOk_keepsLongTexts()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QVERIFY(text.size() > 32767);
        openOnRuleWith(field, text);
        const StyleRule before = m_table->row(0);
        // Applies to the fields shown in a text box; the font list, the combo boxes and the
        // swatches are not line edits and give null here. A box that cut the text is found before
        // OK is pressed.
        if (auto *box = m_editor->findChild<QLineEdit *>(controlOf(field)))
            QCOMPARE(box->text().size(), text.size());
        pressOK();
        QVERIFY(m_windows->messages.isEmpty());
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        // The sizes are compared first, so a cut text is reported as two numbers and not as two
        // texts of many thousand characters.
        QCOMPARE(ruleText(0, field).size(), text.size());
        QCOMPARE(ruleText(0, field), text);
        QVERIFY(m_table->row(0) == before);
    }

    // A Windows-1252 document that cannot store a character of the texts asks whether to
    // store the file as UTF-8: Yes stores the rule, No leaves everything as it was.
    void ok_asksBeforeStoringWhatTheEncodingCannotHold_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        // U+0142 has no place in Windows-1252, while some of its neighbours in these texts, such
        // as U+00F3, do. One such letter in a field is enough for the question.
        QTest::newRow("tag") << TagText << u"h\u0142"_s;
        QTest::newRow("name") << NameText << u"tytu\u0142"_s;
        QTest::newRow("font") << int(Field::FontFamily) << u"\u0141\u00f3d\u017a Sans"_s;
        QTest::newRow("size") << int(Field::FontSize) << u"1\u0142pt"_s;
        QTest::newRow("weight") << int(Field::FontWeight) << u"p\u00f3\u0142gruby"_s;
        QTest::newRow("style") << int(Field::FontStyle) << u"\u0142"_s;
        QTest::newRow("decoration") << int(Field::FontDecoration) << u"\u0142"_s;
        QTest::newRow("line height") << int(Field::LineHeight) << u"\u0142"_s;
        QTest::newRow("letter spacing") << int(Field::LetterSpacing) << u"\u0142"_s;
        QTest::newRow("word spacing") << int(Field::WordSpacing) << u"\u0142"_s;
        QTest::newRow("colour") << int(Field::FontColor) << u"z\u0142oty"_s;
        QTest::newRow("background") << int(Field::BGColor) << u"bia\u0142y"_s;
        QTest::newRow("comment") << int(Field::Comment) << u"Tytu\u0142 strony"_s;
    }
    void ok_asksBeforeStoringWhatTheEncodingCannotHold()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        m_doc->encoding = FileEncoding::Windows1252;
        openOnRuleWith(field, text);
        const StyleRule before = m_table->row(0);
        auto *ok = child<QPushButton>(u"cmdOK"_s);
        // The focus starts on OK, so that its later place on the control of the field can only
        // come from the answer No.
        ok->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), ok);

        // The answer must wait in the fake before OK is pressed, because the question is asked and
        // answered within that click.
        m_windows->answers = {MsgAnswer::No};
        pressOK();
        // No comes back to the open editor with the rule, the encoding and the saved state
        // untouched. The next OK must then ask the same question again, as nothing was decided for
        // good.
        QCOMPARE(m_windows->messages, QList<Message>{encodingQuestion()});
        QVERIFY(m_editor->isVisible());
        QCOMPARE(m_table->Count(), 1);
        QVERIFY(m_table->row(0) == before);
        QCOMPARE(m_doc->encoding, FileEncoding::Windows1252);
        QVERIFY(m_doc->blnFileSaved);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(controlOf(field)));

        m_windows->answers = {MsgAnswer::Yes};
        pressOK();
        QCOMPARE(m_windows->messages, (QList<Message>{encodingQuestion(), encodingQuestion()}));
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        QCOMPARE(ruleText(0, field), text);
        // Yes stores the rule and changes the encoding together. UTF-8 is set without a byte order
        // mark, and the document counts as changed.
        QCOMPARE(m_doc->encoding, FileEncoding::Utf8);
        QVERIFY(!m_doc->byteOrderMark);
        QVERIFY(!m_doc->blnFileSaved);
    }

    void ok_asksOnlyWhenTheEncodingCannotHoldTheText_data()
    {
        QTest::addColumn<int>("encoding");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("asked");
        const int windows1252 = int(FileEncoding::Windows1252);
        QTest::newRow("Windows-1252, plain") << windows1252 << u"Page title"_s << false;
        // The e with acute, the euro sign and the z with caron all have a byte in Windows-1252,
        // though two of them lie beyond U+00FF. A test for characters up to U+00FF would ask here
        // without need.
        QTest::newRow("Windows-1252, accents it holds")
            << windows1252 << u"caf\u00e9 \u20ac \u017e"_s << false;
        QTest::newRow("Windows-1252, \u0142") << windows1252 << u"Tytu\u0142"_s << true;
        QTest::newRow("Windows-1252, outside the BMP")
            << windows1252 << u"smile \U0001F600"_s << true;
        QTest::newRow("UTF-8, \u0142") << int(FileEncoding::Utf8) << u"Tytu\u0142"_s << false;
    }
    void ok_asksOnlyWhenTheEncodingCannotHoldTheText()
    {
        QFETCH(int, encoding);
        QFETCH(QString, text);
        QFETCH(bool, asked);
        m_doc->encoding = FileEncoding(encoding);
        openEditor(1);
        edit(u"txtStyleName"_s)->setText(u"note"_s);
        fonts()->addItem(u"Arial"_s);
        edit(u"txtComment"_s)->setText(text);
        // An answer is queued just for the rows that expect a question, so the fake is not
        // prepared for one that comes up elsewhere.
        if (asked)
            m_windows->answers = {MsgAnswer::Yes};
        pressOK();
        QCOMPARE(m_windows->messages,
                 asked ? QList<Message>{encodingQuestion()} : QList<Message>{});
        QCOMPARE(m_table->Count(), 1);
        QCOMPARE(m_table->row(0).field(Field::Comment).toString(), text);
        QCOMPARE(m_doc->encoding, asked ? FileEncoding::Utf8 : FileEncoding(encoding));
    }

    // The comment is filled in before the font size, but the size comes first in the order of the
    // fields, and that order decides where No puts the focus.
    void ok_noGoesToTheFirstFieldTheEncodingCannotHold()
    {
        m_doc->encoding = FileEncoding::Windows1252;
        openEditor(1);
        edit(u"txtStyleName"_s)->setText(u"note"_s);
        fonts()->addItem(u"Arial"_s);
        edit(u"txtComment"_s)->setText(u"\u0142"_s);
        edit(u"txtFontSize"_s)->setText(u"\u0142"_s);
        m_windows->answers = {MsgAnswer::No};
        pressOK();
        QCOMPARE(QApplication::focusWidget(), edit(u"txtFontSize"_s));
        // With the size corrected, the comment is the one field left that cannot be stored, so the
        // second No leads there.
        edit(u"txtFontSize"_s)->setText(u"12"_s);
        m_windows->answers = {MsgAnswer::No};
        pressOK();
        QCOMPARE(QApplication::focusWidget(), edit(u"txtComment"_s));
        QCOMPARE(m_windows->messages, (QList<Message>{encodingQuestion(), encodingQuestion()}));
        QCOMPARE(m_table->Count(), 0);
        QCOMPARE(m_doc->encoding, FileEncoding::Windows1252);
    }

    // The table refusing the selector after Yes: nothing is stored, so the document keeps
    // its encoding and the next OK asks again.
    void ok_yesThenDuplicateKeepsTheEncoding()
    {
        QVERIFY(m_table->AddStyle(
            withSelector(fieldsOf({{Field::FontFamily, u"Arial"_s}}), u"p"_s, u"taken"_s)));
        m_doc->encoding = FileEncoding::Windows1252;
        m_doc->byteOrderMark = true;
        openEditor(1);
        edit(u"txtHTMLTag"_s)->setText(u"p"_s);
        edit(u"txtStyleName"_s)->setText(u"taken"_s);
        fonts()->addItem(u"Arial"_s);
        edit(u"txtComment"_s)->setText(u"\u0142"_s);
        m_windows->answers = {MsgAnswer::Yes};
        pressOK();
        // The question comes first and the table is tried after it. The encoding may change only
        // once the table has accepted the rule, or a refused one would leave a document switched
        // to UTF-8 for nothing.
        QCOMPARE(m_windows->messages.size(), 2);
        QCOMPARE(m_windows->messages[0], encodingQuestion());
        QCOMPARE(m_windows->messages[1].text, u"You cannot have duplicate Style names!"_s);
        QCOMPARE(m_doc->encoding, FileEncoding::Windows1252);
        // Yes would clear the byte order mark, so it was set before to show that the refusal
        // leaves this part of the document alone too.
        QVERIFY(m_doc->byteOrderMark);
        QVERIFY(m_doc->blnFileSaved);
        QCOMPARE(QApplication::focusWidget(), edit(u"txtStyleName"_s));

        edit(u"txtStyleName"_s)->setText(u"free"_s);
        m_windows->answers = {MsgAnswer::Yes};
        pressOK();
        QCOMPARE(m_windows->messages.size(), 3);
        // The earlier Yes is not remembered: the third message is the question once more, and this
        // time the free name lets the rule in.
        QCOMPARE(m_windows->messages[2], encodingQuestion());
        QCOMPARE(m_table->Count(), 2);
        QCOMPARE(m_doc->encoding, FileEncoding::Utf8);
    }

    // The main window's list and its tool tips show a long text cut; the table and the
    // edit role keep it whole.
    void list_showsLongTextsCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const qsizetype n = StyleListModel::displayLength;
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("short") << u"Arial"_s << u"Arial"_s;
        QTest::newRow("exactly the shown length") << QString(n, u'a') << QString(n, u'a');
        // Up to displayLength characters a text is shown whole; one more, and it is cut to that
        // length with an ellipsis after it. The shown text can thus be one character longer than
        // the limit.
        QTest::newRow("one more") << QString(n + 1, u'a') << QString(n, u'a') + ellipsis;
        QTest::newRow("5 MB") << repeated(u"lorem ipsum "_s, 5'000'000)
                              << repeated(u"lorem ipsum "_s, n).left(n) + ellipsis;
        // The character starts at the last shown place and needs two units, so the limit falls
        // between its halves. It is left out whole, and n - 1 letters remain before the ellipsis.
        QTest::newRow("a character of two units at the cut")
            << QString(n - 1, u'a') + u"\U0001F600b"_s << QString(n - 1, u'a') + ellipsis;
    }
    void list_showsLongTextsCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The model is built on the empty table, so the row counted below also shows that it
        // follows rules added later.
        StyleListModel model(*m_table, nullptr);
        QVERIFY(m_table->AddStyle(withSelector(
            fieldsOf({{Field::FontFamily, text}, {Field::FontSize, text}, {Field::Comment, text}}),
            u"h1"_s, u"x"_s)));
        QCOMPARE(model.rowCount(), 1);
        // The model's column of a field shows it.
        for (const Field field : {Field::FontFamily, Field::FontSize, Field::Comment}) {
            // The columns of the view need not stand in the order of the fields, so the test asks
            // the model for the section of each field and assumes no number.
            const QModelIndex cell = model.index(0, StyleListModel::sectionOfField(field));
            QCOMPARE(cell.data(Qt::DisplayRole).toString(), shown);
            QVERIFY(cell.data(Qt::DisplayRole).toString().size() <=
                    StyleListModel::displayLength + 1);
            QCOMPARE(cell.data(Qt::ToolTipRole).toString(), shown);
            QCOMPARE(cell.data(Qt::EditRole).toString(), text);
            QCOMPARE(m_table->row(0).field(field).toString(), text);
        }
    }

    // Texts that the list shows alike are sorted and found by their whole text.
    void list_sortsAndFindsByTheWholeText()
    {
        // Two comments share 50000 letters and differ in the last one, far behind the part the
        // list shows. A sort by the shown text could not tell them apart.
        StyleListModel model(*m_table, nullptr);
        const QString head = repeated(u"a"_s, 50000);
        QVERIFY(m_table->AddStyle(withSelector(
            fieldsOf({{Field::FontFamily, u"Arial"_s}, {Field::Comment, head + u"z"_s}}), u"p"_s,
            u"one"_s)));
        QVERIFY(m_table->AddStyle(withSelector(
            fieldsOf({{Field::FontFamily, u"Arial"_s}, {Field::Comment, head + u"b"_s}}), u"p"_s,
            u"two"_s)));
        QVERIFY(m_table->AddStyle(
            withSelector(fieldsOf({{Field::FontFamily, u"Arial"_s}, {Field::Comment, u"c"_s}}),
                         u"p"_s, QString(head + u"q"_s))));
        const int comment = StyleListModel::sectionOfField(Field::Comment);
        QCOMPARE(model.index(0, comment).data().toString(),
                 model.index(1, comment).data().toString());
        // The first click sorts one way, the second the other.
        m_table->SortByColumn(StyleListModel::columnOfSection(comment));
        QCOMPARE(model.index(0, 0).data(Qt::EditRole).toString(), u"p."_s + head + u"q"_s);
        // The first sort puts the larger text on top: "c" comes before the two that begin with
        // "a", and of these the one ending in "z" before the one ending in "b". The second sort
        // gives the exact reverse.
        QCOMPARE(model.index(1, 0).data().toString(), u"p.one"_s);
        QCOMPARE(model.index(2, 0).data().toString(), u"p.two"_s);
        m_table->SortByColumn(StyleListModel::columnOfSection(comment));
        QCOMPARE(model.index(0, 0).data().toString(), u"p.two"_s);
        QCOMPARE(model.index(1, 0).data().toString(), u"p.one"_s);
        QCOMPARE(model.index(2, 0).data(Qt::EditRole).toString(), u"p."_s + head + u"q"_s);
        // The third rule has a selector longer than the list shows. It is found by its whole text,
        // without regard to case, and stands in row 2 after the second sort.
        QCOMPARE(m_table->FindItem(u"P."_s + head.toUpper() + u"Q"_s), 2);
        // The selector without its last letter must not match, which a comparison of shown or cut
        // texts would allow.
        QCOMPARE(m_table->FindItem(u"p."_s + head), -1);
        // Modify of the long selector gets it whole.
        m_table->selectRow(2);
        openEditor(2);
        QCOMPARE(edit(u"txtStyleName"_s)->text(), head + u"q"_s);
    }

    void addFont_opensThePickerOverTheEditor()
    {
        openOn(u"p"_s, u"x"_s, fieldsOf({{Field::FontFamily, u"Arial"_s}}));
        QString title;
        QStringList offered;
        // Armed before the click, which blocks until the picker closes. The action copies out the
        // title and the entries, for the picker may be gone when the test compares them, and then
        // accepts it with the last font selected.
        const auto watch = onPicker([&](frmFontSel *picker) {
            title = picker->windowTitle();
            auto *list = picker->findChild<QListWidget *>(u"lstAvailableFontFamily"_s);
            offered = entriesOf(list);
            list->item(list->count() - 1)->setSelected(true);
            picker->accept();
        });
        child<QPushButton>(u"cmdAddFont"_s)->click();
        QCOMPARE(title, u"Add Fonts"_s);
        // The screen's families but the one the list holds, after the generic families and
        // the line between the two groups.
        QCOMPARE(offered, (QStringList{u"serif"_s, u"sans-serif"_s, u"monospace"_s, u"cursive"_s,
                                       u"fantasy"_s, u"system-ui"_s, QString(), u"Courier New"_s,
                                       u"Tahoma"_s, u"Verdana"_s}));
        QCOMPARE(fontEntries(), (QStringList{u"Arial"_s, u"Verdana"_s}));
    }

    // The picker offers the screen's families by the names a browser reads: no
    // fontconfig alias, no foundry in brackets, each once, and the generic families.
    void addFont_offersTheScreenFontsByTheirCssNames()
    {
        m_windows->catalogue.screen = QFontDatabase::families();
        m_doc->intStyleEditMode = 1;
        // The catalogue is filled with the machine's own families before the editor is built, so
        // the rest of the test depends on real names and checks rules about them, not a fixed
        // list.
        m_editor =
            std::make_unique<frmNewStyle>(*m_doc, *m_table, *m_windows, m_windows->catalogue);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
        QStringList offered;
        const auto watch = onPicker([&](frmFontSel *picker) {
            offered = entriesOf(picker->findChild<QListWidget *>(u"lstAvailableFontFamily"_s));
            picker->reject();
        });
        child<QPushButton>(u"cmdAddFont"_s)->click();
        for (const QString &generic : frmFontSel::genericFamilies())
            QVERIFY2(offered.contains(generic), qPrintable(generic));
        for (const QString &alias : {u"Sans Serif"_s, u"Serif"_s, u"Monospace"_s})
            QVERIFY2(!offered.contains(alias), qPrintable(alias));
        for (const QString &name : std::as_const(offered))
            QVERIFY2(!name.contains(u'[') && !name.contains(u']'), qPrintable(name));
        // A set drops repeated entries, so equal sizes prove that each entry occurs once. The
        // empty entry that separates the two groups is counted as well.
        QCOMPARE(QSet<QString>(offered.begin(), offered.end()).size(), offered.size());
        // Every family of the screen is there by its plain name.
        for (const QString &family : QFontDatabase::families()) {
            // Takes the part before the bracket: a family named "Helvetica [Adobe]" is expected as
            // "Helvetica". A name without a bracket is returned whole.
            const QString plain = family.section(u" ["_s, 0, 0);
            // The alias and names that match a generic family in any case are not expected among
            // the screen's fonts; the generic families themselves have been checked above.
            if (plain.compare(u"Sans Serif"_s, Qt::CaseInsensitive) != 0 &&
                !frmFontSel::genericFamilies().contains(plain, Qt::CaseInsensitive))
                QVERIFY2(offered.contains(plain), qPrintable(family));
        }
        QCOMPARE(fontEntries(), QStringList());
    }

    // The picker refuses a typed name at once, in the words the editor's OK uses for the
    // same name in the font list.
    void addFont_refusesATypedNameAsOkRefusesTheEntry_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("colon") << u"Arial:Bold"_s;
        QTest::newRow("backslash") << u"a\\b"_s;
        QTest::newRow("comment opener") << u"x/*"_s;
        QTest::newRow("long") << u"Times New Roman;Bold Italic Condensed"_s;
    }
    void addFont_refusesATypedNameAsOkRefusesTheEntry()
    {
        QFETCH(QString, name);
        openEditor(1);
        edit(u"txtStyleName"_s)->setText(u"note"_s);
        bool stayedOpen = false;
        const auto watch = onPicker([&](frmFontSel *picker) {
            // The option for a name of one's own is chosen before the text is set and the picker's
            // OK is pressed, the order in which a user works through it.
            picker->findChild<QRadioButton *>(u"optCustomFont"_s)->click();
            picker->findChild<QLineEdit *>(u"txtCustomFont"_s)->setText(name);
            picker->findChild<QPushButton *>(u"cmdOK"_s)->click();
            // Recorded inside the action: after reject() the picker is closed, and its visibility
            // would no longer tell whether OK had refused the name.
            stayedOpen = picker->isVisible();
            picker->reject();
        });
        child<QPushButton>(u"cmdAddFont"_s)->click();
        QVERIFY(stayedOpen);
        QCOMPARE(fontEntries(), QStringList());
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_windows->messages[0].title, u"Add Font"_s);

        // The same name goes into the list past the picker, so that the editor's OK meets it. The
        // two messages differ in their titles but must have one text, the one fontNameRefusal()
        // gives.
        fonts()->addItem(name);
        pressOK();
        QCOMPARE(m_windows->messages.size(), 2);
        QCOMPARE(m_windows->messages[1].title, u"Add New Style"_s);
        QCOMPARE(m_windows->messages[0].text, m_windows->messages[1].text);
        QCOMPARE(m_windows->messages[0].text, frmNewStyle::fontNameRefusal(name));
        QVERIFY(m_windows->messages[0].text.startsWith(u"Font \""_s));
    }

    // Enter on a focused button presses that button; in a text box or the list it presses
    // OK, the default button.
    // The panel's controls stand at the right of the others, worked out by hand from their
    // places in twips, 15 to the pixel.
    void previewPanel_standsRightOfTheControls()
    {
        openEditor(1);
        QCOMPARE(m_editor->logicalDpiX(), 96);
        // All ten controls share the left edge 288 and the width 265. They end at 553, which
        // leaves 8 pixels to the edge of the editor at 561.
        QCOMPARE(placeInEditor(u"Label14"_s), QRect(288, 8, 265, 17));
        QCOMPARE(placeInEditor(u"txtSampleText"_s), QRect(288, 24, 265, 19));
        QCOMPARE(placeInEditor(u"Label15"_s), QRect(288, 48, 265, 17));
        QCOMPARE(placeInEditor(u"picPreview"_s), QRect(288, 64, 265, 120));
        QCOMPARE(placeInEditor(u"Label16"_s), QRect(288, 192, 265, 17));
        QCOMPARE(placeInEditor(u"lblFontChain"_s), QRect(288, 208, 265, 33));
        QCOMPARE(placeInEditor(u"Label17"_s), QRect(288, 248, 265, 17));
        QCOMPARE(placeInEditor(u"lblContrast"_s), QRect(288, 264, 265, 33));
        QCOMPARE(placeInEditor(u"Label18"_s), QRect(288, 304, 265, 17));
        QCOMPARE(placeInEditor(u"txtFindings"_s), QRect(288, 320, 265, 57));
        // The label has the text box as its buddy, so the mnemonic of its caption, where it has
        // one, moves the focus to the box.
        QCOMPARE(child<QLabel>(u"Label14"_s)->buddy(), child<QWidget>(u"txtSampleText"_s));
        // Inside the window, clear of its right edge.
        QVERIFY(m_editor->rect().contains(placeInEditor(u"txtFindings"_s)));
    }

    void tabOrder_panelFollowsCancel()
    {
        openEditor(1);
        // Continues where tabOrder_startsInTheTagBox() ends. The last step leads back to the tag
        // box, which shows that the named controls form a closed ring with nothing after the
        // findings.
        const QStringList order{u"cmdCancel"_s, u"txtSampleText"_s, u"txtFindings"_s,
                                u"txtHTMLTag"_s};
        QWidget *w = child<QWidget>(order.first());
        for (qsizetype k = 1; k < order.size(); ++k) {
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty());
            QCOMPARE(w->objectName(), order[k]);
        }
    }

    // Each kind of control change shows in the preview at once.
    void preview_followsEachControl_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");

        // A plain number is in points and the preview draws in pixels, 96 / 72 of them to the
        // point: 15 points are 20 pixels, and the letter spacing of 3 further down becomes 4.
        QTest::newRow("font size: points")
            << u"txtFontSize"_s << Change::Type << u"15"_s << u"pixelSize"_s << u"16"_s << u"20"_s;
        QTest::newRow("font size: a keyword") << u"txtFontSize"_s << Change::Type << u"x-large"_s
                                              << u"pixelSize"_s << u"16"_s << u"24"_s;
        QTest::newRow("line height") << u"txtLineHeight"_s << Change::Type << u"30px"_s
                                     << u"lineHeight"_s << u"unset"_s << u"30"_s;
        QTest::newRow("letter spacing") << u"txtLetterSpacing"_s << Change::Type << u"3"_s
                                        << u"letterSpacing"_s << u"0"_s << u"4"_s;
        // An em is the font size of the sample, 16 pixels while no size is given.
        QTest::newRow("word spacing") << u"txtWordSpacing"_s << Change::Type << u"1em"_s
                                      << u"wordSpacing"_s << u"0"_s << u"16"_s;
        QTest::newRow("weight") << u"cboFontWeight"_s << Change::Choose << u"bold"_s << u"weight"_s
                                << u"400"_s << u"700"_s;
        QTest::newRow("style") << u"cboFontStyle"_s << Change::Choose << u"oblique"_s
                               << u"fontStyle"_s << u"0"_s << u"2"_s;
        QTest::newRow("decoration") << u"cboFontDecoration"_s << Change::Choose << u"underline"_s
                                    << u"decoration"_s << u"0"_s << u"1"_s;
        QTest::newRow("foreground ticked") << u"chkForeground"_s << Change::Tick << QString()
                                           << u"color"_s << u"unset"_s << u"#ff000000"_s;
        QTest::newRow("background unticked") << u"chkBackground"_s << Change::Untick << QString()
                                             << u"background"_s << u"#ff102030"_s << u"unset"_s;
        // The chosen value 0x336699 has blue 33, green 66 and red 99, so it is drawn as #996633.
        QTest::newRow("background colour picked")
            << u"picBGColor"_s << Change::Pick << QString() << u"background"_s << u"#ff102030"_s
            << u"#ff996633"_s;
        QTest::newRow("font removed") << u"lstFontFamily"_s << Change::Remove << QString()
                                      << u"families"_s << u"Arial|Verdana"_s << u"Verdana"_s;
        QTest::newRow("font moved") << u"lstFontFamily"_s << Change::MoveDown << QString()
                                    << u"families"_s << u"Arial|Verdana"_s << u"Verdana|Arial"_s;
        // A generic family is drawn with the font that the catalogue names for it, so adding
        // "monospace" brings DejaVu Sans Mono into the families and not the word itself.
        QTest::newRow("font added")
            << u"lstFontFamily"_s << Change::Add << u"monospace"_s << u"families"_s
            << u"Arial|Verdana"_s << u"Arial|Verdana|DejaVu Sans Mono"_s;
    }

    void preview_followsEachControl()
    {
        QFETCH(QString, control);
        QFETCH(Change, change);
        QFETCH(QString, text);
        QFETCH(QString, property);
        QFETCH(QString, before);
        QFETCH(QString, after);
        // Set before the editor opens, as the preview chooses its families from what is installed.
        // Arial and Verdana are real names here whatever fonts the machine has.
        m_windows->catalogue.installed = {u"Arial"_s, u"Verdana"_s};
        m_windows->catalogue.generics = {{u"sans-serif"_s, u"DejaVu Sans"_s},
                                         {u"monospace"_s, u"DejaVu Sans Mono"_s}};
        // Tahoma is not installed: the preview leaves it out, as a browser passes over it.
        openOn(u"p"_s, u"note"_s,
               fieldsOf({{Field::FontFamily, u"Arial,Tahoma,Verdana"_s},
                         {Field::BGColor, u"#102030"_s}}));
        if (change == Change::Remove || change == Change::MoveDown) {
            // Tahoma out first, so that the list holds the two installed fonts.
            fonts()->setCurrentRow(1);
            // With Tahoma still between the two, moving Arial down would only swap it with a font
            // the preview leaves out, and the drawn families would not change.
            child<QPushButton>(u"cmdRemoveFont"_s)->click();
        }
        const StyleSampleView *preview = m_editor->preview();
        // The state before is checked as well, so a row cannot pass because the preview had the
        // expected value all along.
        QCOMPARE(described(preview->sampleStyle(), property), before);
        switch (change) {
        case Change::Type:
            edit(control)->setFocus();
            // Typed key by key, so the preview also goes through the unfinished texts and must
            // come out right at the last one.
            QTest::keyClicks(edit(control), text);
            break;
        case Change::Choose: {
            auto *list = child<QComboBox>(control);
            list->setCurrentIndex(list->findText(text));
            break;
        }
        case Change::Tick:
        case Change::Untick:
            child<QCheckBox>(control)->click();
            break;
        case Change::Pick:
            // A colour value is blue, green, red from the high byte down.
            m_windows->colors = {ChooserColor{0x336699}};
            QTest::mouseClick(child<ColorSwatch>(control), Qt::LeftButton);
            break;
        case Change::Remove:
            fonts()->setCurrentRow(0);
            child<QPushButton>(u"cmdRemoveFont"_s)->click();
            break;
        case Change::MoveDown:
            fonts()->setCurrentRow(0);
            child<QPushButton>(u"cmdFontFamilyDown"_s)->click();
            break;
        case Change::Add:
            // Adds to the list widget directly, with no button involved. The preview has to follow
            // the contents of the list, not just the clicks that usually change them.
            fonts()->addItem(text);
            break;
        }
        QCOMPARE(described(preview->sampleStyle(), property), after);
        // Nothing is stored before OK.
        QCOMPARE(m_table->row(0).field(Field::BGColor).toString(), u"#102030"_s);
    }

    // A number that the file will hold rounded to whole points is said so under the
    // preview, with what to write instead where CSS has a common form for it.
    void measureField_noteSaysWhatTheFileKeeps_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        const int size = int(Field::FontSize);
        const int line = int(Field::LineHeight);
        const int letters = int(Field::LetterSpacing);
        const int words = int(Field::WordSpacing);
        QTest::newRow("line height 1.5")
            << line << u"1.5"_s
            << u"1.5 is saved as 2pt (the file keeps whole points); write 1.5em for a line "
               u"height of 1.5 lines."_s;
        QTest::newRow("line height rounding down")
            << line << u" 1.25 "_s
            << u"1.25 is saved as 1pt (the file keeps whole points); write 1.25em for a line "
               u"height of 1.25 lines."_s;
        // A negative line height is no line height at all: nothing to suggest.
        QTest::newRow("negative line height")
            << line << u"-1.5"_s << u"-1.5 is saved as -2pt (the file keeps whole points)."_s;
        QTest::newRow("size 12.5")
            << size << u"12.5"_s << u"12.5 is saved as 12pt (the file keeps whole points)."_s;
        QTest::newRow("size 13.5")
            << size << u"13.5"_s << u"13.5 is saved as 14pt (the file keeps whole points)."_s;
        QTest::newRow("letter spacing")
            << letters << u"0.5"_s << u"0.5 is saved as 0pt (the file keeps whole points)."_s;
        QTest::newRow("word spacing")
            << words << u"2.7"_s << u"2.7 is saved as 3pt (the file keeps whole points)."_s;
        // Saved as typed, but read back without "pt" and rounded.
        QTest::newRow("points with a fraction")
            << size << u"12.5pt"_s
            << u"12.5pt is read back as 12pt (the file keeps whole points)."_s;
        QTest::newRow("line height in points")
            << line << u"1.5pt"_s << u"1.5pt is read back as 2pt (the file keeps whole points)."_s;
        QTest::newRow("points in a calculation")
            << letters << u"calc(1em + 0.5pt)"_s
            << u"calc(1em + 0.5pt) is read back as calc(1em + 0.5) (the file takes \"pt\" out "
               u"of a measure)."_s;
        // The file holds what was typed, or the same number.
        QTest::newRow("whole points") << size << u"12pt"_s << QString();
        QTest::newRow("whole points with zeros") << size << u"12.0pt"_s << QString();
        QTest::newRow("whole size") << size << u"12"_s << QString();
        QTest::newRow("zeros after the point") << size << u"12.0"_s << QString();
        QTest::newRow("line height in em") << line << u"1.5em"_s << QString();
        QTest::newRow("size in pixels") << size << u"12.5px"_s << QString();
        QTest::newRow("keyword") << line << u"normal"_s << QString();
        QTest::newRow("empty") << line << QString() << QString();
        // Rounded, this would be 2147483648, one more than a 32-bit int can hold. No note appears
        // for it, so none states a number that was not worked out.
        QTest::newRow("out of range") << size << u"2147483647.5"_s << QString();
    }
    void measureField_noteSaysWhatTheFileKeeps()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        openEditor(1);
        auto *shown = m_editor->findChild<QLabel *>(u"lblRoundingNote"_s);
        QVERIFY(shown);
        QVERIFY(!shown->isVisible());
        QLineEdit *box = edit(controlOf(field));
        box->setFocus();
        // The label follows each key, so what counts is its text after the last one. A number that
        // looks rounded halfway through typing must not leave its note behind.
        QTest::keyClicks(box, typed);
        QCOMPARE(shown->text(), note);
        // The label takes part in the panel only while it has something to say: an empty note has
        // to hide it and not just blank it.
        QCOMPARE(shown->isVisible(), !note.isEmpty());
        // The note goes with the number.
        box->clear();
        QCOMPARE(shown->text(), QString());
        QVERIFY(!shown->isVisible());
    }

    // Each field with a rounded number has its line, in the order of the fields.
    void measureFields_eachRoundedNumberHasItsLine()
    {
        openOn(u"p"_s, u"x"_s,
               fieldsOf({{Field::FontFamily, u"Arial"_s},
                         {Field::FontSize, u"12.5"_s},
                         {Field::LineHeight, u"1.5"_s}}));
        // A rule from the table holds whole numbers already.
        auto *shown = child<QLabel>(u"lblRoundingNote"_s);
        QCOMPARE(shown->text(), QString());
        // The word spacing is set before the font size, yet the size has the first line: the order
        // of the fields decides, not the order of the edits. OK then stores the very numbers the
        // notes announce, 10 and 0.
        edit(u"txtWordSpacing"_s)->setText(u"0.5"_s);
        edit(u"txtFontSize"_s)->setText(u"10.5"_s);
        QCOMPARE(shown->text(), u"10.5 is saved as 10pt (the file keeps whole points).\n"
                                u"0.5 is saved as 0pt (the file keeps whole points)."_s);
        pressOK();
        QCOMPARE(m_table->row(0).field(Field::FontSize).toString(), u"10"_s);
        QCOMPARE(m_table->row(0).field(Field::WordSpacing).toString(), u"0"_s);
    }

    // Under the sample: the font chain with its marks, the contrast with its verdicts and
    // the findings, following the controls.
    void preview_showsFontsContrastAndFindings()
    {
        // A single installed font, so that the chain has all three cases: Arial is missing,
        // verdana is found although its case differs, and sans-serif stands for another font.
        m_windows->catalogue.installed = {u"Verdana"_s};
        m_windows->catalogue.generics = {{u"serif"_s, u"DejaVu Serif"_s},
                                         {u"sans-serif"_s, u"DejaVu Sans"_s}};
        openOn(u"p"_s, u"note"_s,
               fieldsOf({{Field::FontFamily, u"Arial,verdana,sans-serif"_s},
                         {Field::FontColor, u"#777777"_s}}));
        auto *fontChain = child<QLabel>(u"lblFontChain"_s);
        auto *contrast = child<QLabel>(u"lblContrast"_s);
        auto *findings = child<QPlainTextEdit>(u"txtFindings"_s);
        QCOMPARE(fontChain->text(),
                 u"\u2717 Arial   \u2713 verdana   sans-serif \u2192 DejaVu Sans\n"
                 u"Drawn in Verdana."_s);
        // #777777 on white: 4.478:1 by the formula, cut to 4.47; below AA for text of 16 px.
        QCOMPARE(contrast->text(),
                 u"4.47:1   AA fails   AAA fails\nNormal text. Background assumed white."_s);
        QCOMPARE(findings->toPlainText(),
                 u"color \"#777777\": The contrast 4.47:1 of text and background is below the "
                 "4.5:1 that AA asks of text of this size."_s);

        // 18pt is 24 px: large text, for which 4.47 passes AA.
        QTest::keyClicks(edit(u"txtFontSize"_s), u"18"_s);
        QCOMPARE(contrast->text(),
                 u"4.47:1   AA passes   AAA fails\nLarge text. Background assumed white."_s);
        QCOMPARE(findings->toPlainText(), u"None: a browser takes the rule as it stands."_s);

        // The size of 18 stays in its box, so the contrast has no finding of its own any more and
        // the unknown unit is reported alone.
        QTest::keyClicks(edit(u"txtLetterSpacing"_s), u"2x"_s);
        QCOMPARE(findings->toPlainText(),
                 u"letter-spacing \"2x\": The browser ignores this declaration. The unit is not "
                 "one CSS knows; a length takes a unit such as px, pt, em or rem."_s);

        // A list of missing fonts without a generic family.
        for (int k = fonts()->count() - 1; k >= 1; --k)
            delete fonts()->item(k);
        // With Arial as the one remaining entry, nothing in the list can be drawn. The text falls
        // back to the font the catalogue gives for sans-serif, although a serif one is there too.
        QCOMPARE(fontChain->text(), u"\u2717 Arial\nDrawn in DejaVu Sans."_s);
        QVERIFY(findings->toPlainText().contains(u"font-family \"Arial\": None of these fonts"_s));

        // Unticking takes the colour out of the rule. With neither text nor background colour
        // there is no ratio to judge, and the label says what is assumed.
        child<QCheckBox>(u"chkForeground"_s)->click();
        QCOMPARE(contrast->text(), u"No colour set: black text on a white page."_s);
    }

    // What a browser would drop is the user's to keep: OK stores it without a word.
    void finding_neverBlocksOk()
    {
        // Unquoted, a family name is a row of CSS identifiers, and "5" cannot be one, since an
        // identifier does not start with a digit. Together with the unknown unit of 12x this gives
        // the rule two things to report.
        openOnRuleWith(int(Field::FontFamily), u"Font Awesome 5 Free"_s);
        QTest::keyClicks(edit(u"txtFontSize"_s), u"12x"_s);
        QVERIFY(!child<QPlainTextEdit>(u"txtFindings"_s)->toPlainText().startsWith(u"None"_s));
        pressOK();
        QVERIFY(m_windows->messages.isEmpty());
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        QCOMPARE(m_table->row(0).field(Field::FontFamily).toString(), u"Font Awesome 5 Free"_s);
        QCOMPARE(m_table->row(0).field(Field::FontSize).toString(), u"12x"_s);
    }

    // The sample text starts as the specimen's pangram, follows its box into the preview,
    // and is remembered for the next run, an empty text too.
    void sampleText_isRememberedBetweenRuns()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(u"orvanta.conf"_s);
        const QString pangram = u"The quick brown fox jumps over the lazy dog 0123456789"_s;
        // The second round types an empty text over a remembered one, the case where "nothing
        // stored" and "stored as empty" must not be mixed up. The optional that sampleText()
        // returns keeps them apart.
        for (const QString &typed : {u"Grumpy wizards 42"_s, QString()}) {
            {
                // These settings stand for the first run. They are local to this block, so the
                // editor that was given them is destroyed at the end of the block, before they
                // are.
                UserSettings settings(file);
                openEditor(1);
                QLineEdit *box = edit(u"txtSampleText"_s);
                // Before it gets any settings the editor shows the pangram, in the second round
                // too, when the file already holds a text.
                QCOMPARE(box->text(), pangram);
                m_editor->setUserSettings(settings);
                QCOMPARE(m_editor->preview()->text(), box->text());
                // Read through a separate object on the same file, so it shows what has reached
                // the file and not what the editor's settings have in memory.
                const std::optional<QString> before = UserSettings(file).sampleText();
                box->selectAll();
                // The selected text is replaced by the first key typed. An empty text types no key
                // at all, so it needs Delete to clear the box.
                if (typed.isEmpty())
                    QTest::keyClick(box, Qt::Key_Delete);
                else
                    QTest::keyClicks(box, typed);
                QCOMPARE(m_editor->preview()->text(), typed);
                // Typing writes nothing; closing the editor does.
                QCOMPARE(UserSettings(file).sampleText(), before);
                child<QPushButton>(u"cmdCancel"_s)->click();
                m_editor.reset();
            }
            UserSettings nextRun(file);
            openEditor(1);
            m_editor->setUserSettings(nextRun);
            QCOMPARE(edit(u"txtSampleText"_s)->text(), typed);
            QCOMPARE(m_editor->preview()->text(), typed);
            // nextRun ends with the loop body, so the editor that uses it is closed here first.
            m_editor.reset();
        }
        // Without settings nothing is remembered: the pangram.
        openEditor(1);
        QCOMPARE(m_editor->preview()->text(), pangram);
    }

    // Made larger, the editor keeps every control in its place and gives the room to the
    // preview, to the right and down; it cannot be made smaller than designed.
    void resize_growsOnlyThePreview()
    {
        openEditor(1);
        auto *panel = child<QWidget>(u"previewPanel"_s);
        QHash<QWidget *, QRect> places;
        // Direct children alone are recorded, because the contents of the panel may move with it.
        // Children that are windows of their own have no place in the layout and are left out.
        for (QWidget *w : m_editor->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w != panel && !w->isWindow())
                places.insert(w, w->geometry());
        // Without this the comparison further down would pass with nothing to compare, should the
        // controls one day move into a container.
        QVERIFY(places.size() > 10);
        const QRect designed = panel->geometry();
        const QSize minimum = m_editor->size();

        m_editor->resize(minimum + QSize(150, 100));
        QTRY_COMPARE(m_editor->size(), minimum + QSize(150, 100));
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            QCOMPARE(it.key()->geometry(), it.value());
        // The panel keeps its top left corner and takes the whole gain, 150 to the right and 100
        // down.
        QCOMPARE(panel->geometry(), designed.adjusted(0, 0, 150, 100));

        // Asks for less than the minimum size. The editor stops at the designed size and the panel
        // returns to its first rectangle, so growing and shrinking leave no rest.
        m_editor->resize(minimum - QSize(100, 100));
        QTRY_COMPARE(m_editor->size(), minimum);
        QCOMPARE(panel->geometry(), designed);
    }

    // The editor's size is remembered when it closes, for the next one.
    void size_isRememberedBetweenEditors()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(u"orvanta.conf"_s);
        QSize minimum;
        {
            UserSettings settings(file);
            openEditor(1);
            minimum = m_editor->size();
            m_editor->setUserSettings(settings);
            // The file has no size yet, so taking over the settings must leave the designed size
            // as it is.
            QCOMPARE(m_editor->size(), minimum);
            m_editor->resize(minimum + QSize(120, 80));
            QTRY_COMPARE(m_editor->size(), minimum + QSize(120, 80));
            // The new size is not in the file while the editor is open: an invalid size means that
            // none has been stored. It is written on closing.
            QVERIFY(!UserSettings(file).editorSize().isValid());
            child<QPushButton>(u"cmdCancel"_s)->click();
            m_editor.reset();
        }
        UserSettings nextRun(file);
        // Read by a new settings object, as a later run of the program would read it, and given to
        // an editor that has just opened at the designed size.
        QCOMPARE(nextRun.editorSize(), minimum + QSize(120, 80));
        openEditor(1);
        m_editor->setUserSettings(nextRun);
        QTRY_COMPARE(m_editor->size(), minimum + QSize(120, 80));
        m_editor.reset();

        // A remembered size below the designed one opens at the designed size.
        nextRun.setEditorSize(QSize(100, 100));
        openEditor(1);
        m_editor->setUserSettings(nextRun);
        // A size smaller than the minimum, stored by hand or by another layout, must not open an
        // editor whose controls are cut off.
        QCOMPARE(m_editor->size(), minimum);
    }

    // A sample too tall for the preview scrolls; one that fits has nothing to scroll.
    void tallSample_scrolls()
    {
        openEditor(1);
        StyleSampleView *sample = m_editor->preview();
        QScrollBar *bar = sample->scrollBar();
        QCOMPARE(bar->maximum(), 0);
        QVERIFY(bar->isHidden());
        edit(u"txtFontSize"_s)->setText(u"36pt"_s);
        // 36 points are 48 pixels, enough for the lines of the sample to need more height than the
        // preview has.
        QCOMPARE_GT(bar->maximum(), 0);
        QVERIFY(!bar->isHidden());
        const qreal top = sample->sampleRect().top();
        bar->setValue(bar->maximum());
        // Scrolling moves the sample and not the page: by a scroll value of v its top edge goes up
        // by v.
        QCOMPARE(sample->sampleRect().top(), top - bar->maximum());
        // The bottom of the sample comes into the page.
        QCOMPARE_LE(sample->sampleRect().bottom(),
                    sample->contentsRect().bottom() + 1 - StyleSampleView::pageMargin);
        // Checked while scrolled to the end. The range has to shrink back to nothing, and the
        // value goes with it, as a scroll bar keeps its value within its range.
        edit(u"txtFontSize"_s)->setText(u"10pt"_s);
        QCOMPARE(bar->maximum(), 0);
        QVERIFY(bar->isHidden());
    }

    void enter_pressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("keypad");
        QTest::addColumn<QStringList>("fontsAfter");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("pickerOpened");
        const QStringList loaded{u"A"_s, u"B"_s, u"C"_s};
        const int open = StillOpen;
        const int accepted = int(QDialog::Accepted);
        const int rejected = int(QDialog::Rejected);
        // Nine controls with two keys give 18 rows. Return and the Enter of the keypad are
        // different key codes in Qt, and a button has to react to either.
        for (const bool keypad : {false, true}) {
            const char *key = keypad ? "keypad Enter" : "Return";
            QTest::addRow("%s on Add Font", key)
                << u"cmdAddFont"_s << keypad << loaded << open << true;
            QTest::addRow("%s on Remove Font", key)
                << u"cmdRemoveFont"_s << keypad << QStringList{u"A"_s, u"C"_s} << open << false;
            QTest::addRow("%s on Move Up", key)
                << u"cmdFontFamilyUp"_s << keypad << QStringList{u"B"_s, u"A"_s, u"C"_s} << open
                << false;
            QTest::addRow("%s on Move Down", key)
                << u"cmdFontFamilyDown"_s << keypad << QStringList{u"A"_s, u"C"_s, u"B"_s} << open
                << false;
            QTest::addRow("%s on Cancel", key)
                << u"cmdCancel"_s << keypad << loaded << rejected << false;
            QTest::addRow("%s on OK", key) << u"cmdOK"_s << keypad << loaded << accepted << false;
            // A text box and the list do not use Enter themselves, so the key goes on to the
            // dialog, which presses its default button. The result is the same as for OK itself.
            QTest::addRow("%s in the name", key)
                << u"txtStyleName"_s << keypad << loaded << accepted << false;
            QTest::addRow("%s in the comment", key)
                << u"txtComment"_s << keypad << loaded << accepted << false;
            QTest::addRow("%s in the font list", key)
                << u"lstFontFamily"_s << keypad << loaded << accepted << false;
        }
    }
    void enter_pressesTheFocusedButton()
    {
        QFETCH(QString, control);
        QFETCH(bool, keypad);
        QFETCH(QStringList, fontsAfter);
        QFETCH(int, result);
        QFETCH(bool, pickerOpened);
        openOn(u"p"_s, u"x"_s, fieldsOf({{Field::FontFamily, u"A,B,C"_s}}));
        // Selects B, the middle entry, so that each font button has something to do: removing it
        // leaves A and C, and moving it up or down gives the two orders in the data.
        fonts()->setCurrentRow(1);
        // Another button has had the focus first: leaving it gives OK its default back.
        auto *before = child<QWidget>(u"cmdFontFamilyUp"_s);
        before->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), before);
        auto *focused = child<QWidget>(control);
        focused->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), focused);
        bool opened = false;
        // Armed in each row, not just where the picker is expected: should it open elsewhere, it
        // is closed again and reported, and the test does not hang in it.
        const auto watch = onPicker([&](frmFontSel *picker) {
            opened = true;
            picker->reject();
        });
        if (keypad)
            QTest::keyClick(focused, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyClick(focused, Qt::Key_Return);
        QCOMPARE(opened, pickerOpened);
        QCOMPARE(fontEntries(), fontsAfter);
        // The accepted rows end here. What follows is about OK not having run and would not hold
        // for them, as the document has changed.
        if (result == int(QDialog::Accepted)) {
            QCOMPARE(m_editor->result(), int(QDialog::Accepted));
            QVERIFY(!m_doc->blnFileSaved);
            QVERIFY(m_windows->messages.isEmpty());
            return;
        }
        // OK did not run: nothing stored, the document unchanged; Cancel closed the editor.
        QCOMPARE(m_editor->isVisible(), result == StillOpen);
        QVERIFY(m_doc->blnFileSaved);
        QCOMPARE(m_table->row(0).field(Field::FontFamily).toString(), u"A,B,C"_s);
        QVERIFY(m_windows->messages.isEmpty());
    }
};

// Supplies main() with a QApplication, which the widgets need. The class with Q_OBJECT is defined
// in a source file, so the code that moc generates for it is included below the class.
QTEST_MAIN(FrmNewStyleTest)
#include "test_frmnewstyle.moc"
