#include "colorswatch.h"
#include "documentstate.h"
#include "fakewindowsystem.h"
#include "frmfontsel.h"
#include "frmnewstyle.h"
#include "styletable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

struct RuleTexts
{
    QString tag, name;
    StyleFields fields;
};

StyleFields fieldsOf(std::initializer_list<std::pair<int, QString>> values)
{
    StyleFields f;
    for (const auto &[field, text] : values)
        f[field] = text;
    return f;
}

} // namespace

class FrmNewStyleTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DocumentState> m_doc;
    std::unique_ptr<StyleTable> m_table;
    std::unique_ptr<FakeWindowSystem> m_windows;
    std::unique_ptr<frmNewStyle> m_editor;
    // The colour chooser's script: each call takes the next answer and records its start.
    QList<std::optional<QColor>> m_colorAnswers;
    QList<QColor> m_colorStarts;

    template<typename T>
    T *child(const QString &name) const
    {
        T *w = m_editor->findChild<T *>(name);
        if (!w)
            qFatal("no control %s", qPrintable(name));
        return w;
    }
    QLineEdit *edit(const QString &name) const { return child<QLineEdit>(name); }
    QListWidget *fonts() const { return m_editor->fontFamilyList(); }
    QStringList fontEntries() const
    {
        QStringList result;
        for (int k = 0; k < fonts()->count(); ++k)
            result.append(fonts()->item(k)->text());
        return result;
    }

    void openEditor(int mode)
    {
        m_doc->intStyleEditMode = mode;
        m_editor = std::make_unique<frmNewStyle>(*m_doc, *m_table, *m_windows);
        m_editor->setScreenFonts({u"Arial"_s, u"Courier New"_s, u"Tahoma"_s, u"Verdana"_s});
        m_editor->setColorChooser([this](const QColor &start, QWidget *) {
            m_colorStarts.append(start);
            return m_colorAnswers.isEmpty() ? std::nullopt : m_colorAnswers.takeFirst();
        });
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    }

    // Opens the editor on a rule that the table holds, selected.
    void openOn(const QString &tag, const QString &name, const StyleFields &fields)
    {
        QVERIFY(m_table->AddStyle(tag, name, fields));
        m_table->selectRow(m_table->Count() - 1);
        openEditor(2);
    }

    void pressOK() { child<QPushButton>(u"cmdOK"_s)->click(); }

private slots:
    void init()
    {
        m_doc = std::make_unique<DocumentState>();
        m_table = std::make_unique<StyleTable>();
        m_windows = std::make_unique<FakeWindowSystem>();
        m_doc->blnFileOpened = true;
        m_doc->blnFileSaved = true;
        m_colorAnswers.clear();
        m_colorStarts.clear();
    }

    void cleanup()
    {
        m_editor.reset();
        QCOMPARE(m_windows->unexpected, 0);
        QCOMPARE(m_windows->busyDepth, 0);
    }

    void layout_followsTheTable()
    {
        openEditor(1);
        QCOMPARE(m_editor->size(), QSize(Twips::toPixelsX(m_editor.get(), 4215), Twips::toPixelsY(m_editor.get(), 5895)));
        QCOMPARE(m_editor->minimumSize(), m_editor->maximumSize());
        QVERIFY(!(m_editor->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(m_editor->isModal());
        for (const ControlPlace &place : frmNewStyle::layoutTable()) {
            auto *w = m_editor->findChild<QWidget *>(place.name);
            QVERIFY2(w, qPrintable(place.name));
            QCOMPARE(w->geometry(), Twips::toPixels(m_editor.get(), place.twips));
            if (auto *b = qobject_cast<QAbstractButton *>(w))
                QCOMPARE(b->text(), place.caption);
            else if (auto *l = qobject_cast<QLabel *>(w))
                QCOMPARE(l->text(), place.caption);
        }
        QVERIFY(m_editor->captionsFit());
        QVERIFY(child<QPushButton>(u"cmdOK"_s)->isDefault());
    }

    void tabOrder_startsInTheTagBox()
    {
        openEditor(1);
        QTRY_COMPARE(QApplication::focusWidget(), edit(u"txtHTMLTag"_s));
        const QStringList order{u"txtHTMLTag"_s,        u"txtStyleName"_s,     u"lstFontFamily"_s,
                                u"cmdAddFont"_s,        u"cmdRemoveFont"_s,    u"cmdFontFamilyUp"_s,
                                u"cmdFontFamilyDown"_s, u"cboFontWeight"_s,    u"cboFontStyle"_s,
                                u"cboFontDecoration"_s, u"txtFontSize"_s,      u"txtLineHeight"_s,
                                u"txtLetterSpacing"_s,  u"txtWordSpacing"_s,   u"chkForeground"_s,
                                u"picColor"_s,          u"chkBackground"_s,    u"picBGColor"_s,
                                u"txtComment"_s,        u"cmdOK"_s,            u"cmdCancel"_s};
        QWidget *w = child<QWidget>(order.first());
        for (qsizetype k = 1; k < order.size(); ++k) {
            do
                w = w->nextInFocusChain();
            while (!(w->focusPolicy() & Qt::TabFocus) || w->objectName().isEmpty());
            QCOMPARE(w->objectName(), order[k]);
        }
    }

    void addMode_opensEmpty()
    {
        openEditor(1);
        QCOMPARE(m_editor->windowTitle(), u"Add New Style"_s);
        for (const QString &name : {u"txtHTMLTag"_s, u"txtStyleName"_s, u"txtFontSize"_s, u"txtLineHeight"_s,
                                    u"txtLetterSpacing"_s, u"txtWordSpacing"_s, u"txtComment"_s})
            QVERIFY2(edit(name)->text().isEmpty(), qPrintable(name));
        QCOMPARE(fonts()->count(), 0);
        const std::pair<QString, QStringList> lists[] = {
            {u"cboFontWeight"_s, {QString(), u"normal"_s, u"bold"_s}},
            {u"cboFontStyle"_s, {QString(), u"normal"_s, u"italic"_s, u"oblique"_s}},
            {u"cboFontDecoration"_s, {QString(), u"none"_s, u"blink"_s, u"line-through"_s, u"overline"_s, u"underline"_s}},
        };
        for (const auto &[name, entries] : lists) {
            auto *combo = child<QComboBox>(name);
            QStringList shown;
            for (int k = 0; k < combo->count(); ++k)
                shown.append(combo->itemText(k));
            QCOMPARE(shown, entries);
            QCOMPARE(combo->currentIndex(), 0);
            QVERIFY(!combo->isEditable());
        }
        QVERIFY(!child<QCheckBox>(u"chkForeground"_s)->isChecked());
        QVERIFY(!child<QCheckBox>(u"chkBackground"_s)->isChecked());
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
        QTest::newRow("div.box.wide") << u"div"_s << u"box.wide"_s;
    }
    void modifyMode_loadsTheSelector()
    {
        QFETCH(QString, tag);
        QFETCH(QString, name);
        openOn(tag, name, fieldsOf({{FontFamily, u"Arial"_s}}));
        QCOMPARE(m_editor->windowTitle(), u"Modify Existing Style"_s);
        QCOMPARE(edit(u"txtHTMLTag"_s)->text(), tag);
        QCOMPARE(edit(u"txtStyleName"_s)->text(), name);
        pressOK();
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
        QCOMPARE(m_table->row(0).selector().toString(), tag + u'.' + name);
        QVERIFY(!m_doc->blnFileSaved);
        QVERIFY(m_windows->messages.isEmpty());
    }

    void modifyMode_handsBackWhatItLoaded()
    {
        const StyleFields stored = fieldsOf({{FontFamily, u"Arial, Helvetica"_s},
                                             {FontSize, u"   "_s},
                                             {FontWeight, u"bold"_s},
                                             {FontDecoration, u"underline"_s},
                                             {LineHeight, u"14"_s},
                                             {FontColor, u"#FF8000"_s},
                                             {Comment, u"Page title"_s}});
        openOn(u"h1"_s, u"title"_s, stored);
        QCOMPARE(fontEntries(), (QStringList{u"Arial"_s, u" Helvetica"_s}));
        QVERIFY(fonts()->selectedItems().isEmpty());
        QVERIFY(edit(u"txtFontSize"_s)->text().isEmpty());
        QCOMPARE(child<QComboBox>(u"cboFontWeight"_s)->currentText(), u"bold"_s);
        QCOMPARE(child<QComboBox>(u"cboFontStyle"_s)->currentIndex(), 0);
        QVERIFY(child<QCheckBox>(u"chkForeground"_s)->isChecked());
        QVERIFY(child<ColorSwatch>(u"picColor"_s)->isEnabled());
        QCOMPARE(child<ColorSwatch>(u"picColor"_s)->colorValue(), 0x0080FFu);
        QVERIFY(!child<QCheckBox>(u"chkBackground"_s)->isChecked());
        pressOK();
        const StyleRule &rule = m_table->row(0);
        QCOMPARE(rule.field(FontFamily).toString(), u"Arial, Helvetica"_s);
        QCOMPARE(rule.field(FontSize).toString(), QString());
        QCOMPARE(rule.field(FontColor).toString(), u"#ff8000"_s);
        QCOMPARE(rule.field(BGColor).toString(), QString());
        QCOMPARE(rule.field(Comment).toString(), u"Page title"_s);
        QCOMPARE(rule.field(LineHeight).toString(), u"14"_s);
    }

    void ok_handsTheThirteenTextsToTheTable()
    {
        openEditor(1);
        edit(u"txtHTMLTag"_s)->setText(u"  Arial  "_s);
        edit(u"txtStyleName"_s)->setText(u" note "_s);
        fonts()->addItems({u"Times New Roman"_s, u" Verdana "_s});
        edit(u"txtFontSize"_s)->setText(u" 12.5 "_s);
        child<QComboBox>(u"cboFontWeight"_s)->setCurrentIndex(2);
        child<QComboBox>(u"cboFontStyle"_s)->setCurrentIndex(2);
        child<QComboBox>(u"cboFontDecoration"_s)->setCurrentIndex(3);
        edit(u"txtLineHeight"_s)->setText(u"1.5em"_s);
        edit(u"txtLetterSpacing"_s)->setText(u"normal "_s);
        edit(u"txtWordSpacing"_s)->setText(u"\t2"_s);
        child<QCheckBox>(u"chkBackground"_s)->setChecked(true);
        edit(u"txtComment"_s)->setText(u"  a note: here  "_s);
        pressOK();
        QVERIFY(m_windows->messages.isEmpty());
        QCOMPARE(m_table->Count(), 1);
        const StyleRule &rule = m_table->row(0);
        QCOMPARE(rule.selector().toString(), u"Arial.note"_s);
        const QStringList expected{u"Times New Roman, Verdana "_s, u"12"_s, u"bold"_s, u"italic"_s,
                                   u"line-through"_s, u"1.5em"_s, u"normal"_s, u"\t2"_s, QString(),
                                   u"#ffffff"_s, u"a note: here"_s};
        for (int field = 1; field <= FieldCount; ++field)
            QCOMPARE(rule.field(field).toString(), expected[field - 1]);
        QVERIFY(!m_doc->blnFileSaved);
        // The new rule is the selected one.
        QCOMPARE(m_table->selectedIndex(), 0);
    }

    void ok_checksNameThenFonts()
    {
        openEditor(1);
        edit(u"txtStyleName"_s)->setText(u"   "_s);
        edit(u"txtHTMLTag"_s)->setText(u"   "_s);
        pressOK();
        const Message nameRequired{u"Style Name is required."_s, MsgButtons::Ok, MsgIcon::Information,
                                   MsgDefault::First, u"Add New Style"_s};
        const Message fontRequired{u"At least one Font has to be added to Font Family."_s, MsgButtons::Ok,
                                   MsgIcon::Information, MsgDefault::First, u"Add New Style"_s};
        QCOMPARE(m_windows->messages, QList<Message>{nameRequired});
        QCOMPARE(m_windows->messages.first().flags(), 64);
        edit(u"txtStyleName"_s)->setText(u"note"_s);
        pressOK();
        QCOMPARE(m_windows->messages, (QList<Message>{nameRequired, fontRequired}));
        QVERIFY(m_editor->isVisible());
        QCOMPARE(m_table->Count(), 0);
        // A blank tag is accepted: the selector begins with ".".
        fonts()->addItem(u"Arial"_s);
        pressOK();
        QCOMPARE(m_windows->messages.size(), 2);
        QCOMPARE(m_table->row(0).selector().toString(), u".note"_s);
    }

    // Texts that the style sheet file would not give back unchanged are refused at OK.
    void ok_refusesTextsTheFileCannotKeep_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("semicolon in comment") << u"txtComment"_s << u"a;b"_s
                                              << u"Comment cannot contain \";\""_s;
        QTest::newRow("space in tag") << u"txtHTMLTag"_s << u"div p"_s << u"HTML Tag cannot contain a space"_s;
        QTest::newRow("space in name") << u"txtStyleName"_s << u"my class"_s
                                       << u"Style Name cannot contain a space"_s;
        QTest::newRow("brace in name") << u"txtStyleName"_s << u"x{y"_s << u"Style Name cannot contain \"{\""_s;
        QTest::newRow("closing brace in tag") << u"txtHTMLTag"_s << u"p}"_s << u"HTML Tag cannot contain \"}\""_s;
        QTest::newRow("colon in font") << u"lstFontFamily"_s << u"a:b"_s << u"Font Family cannot contain \":\""_s;
        QTest::newRow("semicolon in size") << u"txtFontSize"_s << u"12;"_s << u"Font Size cannot contain \";\""_s;
        QTest::newRow("colon in line height") << u"txtLineHeight"_s << u"1:2"_s
                                              << u"Line Height cannot contain \":\""_s;
        QTest::newRow("colon in letter spacing") << u"txtLetterSpacing"_s << u"a:"_s
                                                 << u"Letter Spacing cannot contain \":\""_s;
        QTest::newRow("brace in word spacing") << u"txtWordSpacing"_s << u"{2"_s
                                               << u"Word Spacing cannot contain \"{\""_s;
        QTest::newRow("comment opener") << u"txtComment"_s << u"see /* here"_s << u"Comment cannot contain \"/*\""_s;
        QTest::newRow("comment closer") << u"txtComment"_s << u"here */"_s << u"Comment cannot contain \"*/\""_s;
        QTest::newRow("line break in comment") << u"txtComment"_s << u"a\nb"_s
                                               << u"Comment cannot contain a line break"_s;
        QTest::newRow("line break in font") << u"lstFontFamily"_s << u"a\rb"_s
                                            << u"Font Family cannot contain a line break"_s;
    }
    void ok_refusesTextsTheFileCannotKeep()
    {
        QFETCH(QString, control);
        QFETCH(QString, text);
        QFETCH(QString, message);
        openEditor(1);
        edit(u"txtStyleName"_s)->setText(u"note"_s);
        fonts()->addItem(u"Arial"_s);
        if (control == u"lstFontFamily")
            fonts()->addItem(text);
        else
            edit(control)->setText(text);
        pressOK();
        QCOMPARE(m_windows->messages.size(), 1);
        const Message &shown = m_windows->messages.first();
        QVERIFY2(shown.text.startsWith(message), qPrintable(shown.text));
        QCOMPARE(shown.title, u"Add New Style"_s);
        QCOMPARE(shown.flags(), 64);
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(control));
        QCOMPARE(m_table->Count(), 0);
        QVERIFY(m_doc->blnFileSaved);
        QVERIFY(m_editor->isVisible());
    }

    void ok_acceptsWhatTheFileKeeps_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("text");
        QTest::newRow("colon in comment") << u"txtComment"_s << u"note: a"_s;
        QTest::newRow("dot in tag") << u"txtHTMLTag"_s << u"a.b"_s;
        QTest::newRow("spaces round the tag") << u"txtHTMLTag"_s << u"  p  "_s;
        QTest::newRow("comma and spaces in font") << u"lstFontFamily"_s << u" a, b "_s;
        QTest::newRow("slash and star apart") << u"txtComment"_s << u"a / * b"_s;
        QTest::newRow("tab in name") << u"txtStyleName"_s << u"a\tb"_s;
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

    void duplicateSelector_keepsTheDialogOpen()
    {
        QVERIFY(m_table->AddStyle(u"P"_s, u"Title"_s, fieldsOf({{FontFamily, u"Arial"_s}})));
        openEditor(1);
        edit(u"txtHTMLTag"_s)->setText(u"p"_s);
        edit(u"txtStyleName"_s)->setText(u"title"_s);
        fonts()->addItem(u"Arial"_s);
        child<QPushButton>(u"cmdOK"_s)->setFocus();
        pressOK();
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_windows->messages.first().text, u"You cannot have duplicate Style names!"_s);
        QCOMPARE(m_windows->messages.first().title, u"Add New Style"_s);
        QCOMPARE(QApplication::focusWidget(), edit(u"txtStyleName"_s));
        QCOMPARE(m_table->Count(), 1);
        QVERIFY(m_doc->blnFileSaved);
        QCOMPARE(edit(u"txtHTMLTag"_s)->text(), u"p"_s);
        edit(u"txtStyleName"_s)->setText(u"title2"_s);
        pressOK();
        QCOMPARE(m_table->Count(), 2);
        QCOMPARE(m_editor->result(), int(QDialog::Accepted));
    }

    void modifyToAnotherRowsSelector_isRefused()
    {
        QVERIFY(m_table->AddStyle(u"h1"_s, u"a"_s, fieldsOf({{FontFamily, u"Arial"_s}})));
        openOn(u"h1"_s, u"b"_s, fieldsOf({{FontFamily, u"Arial"_s}}));
        edit(u"txtStyleName"_s)->setText(u"A"_s);
        pressOK();
        QCOMPARE(m_windows->messages.size(), 1);
        QCOMPARE(m_table->row(1).selector().toString(), u"h1.b"_s);
    }

    void cancel_changesNothing()
    {
        openOn(u"h1"_s, u"title"_s, fieldsOf({{FontFamily, u"Arial"_s}}));
        edit(u"txtStyleName"_s)->setText(u"other"_s);
        fonts()->addItem(u"Verdana"_s);
        QTest::keyClick(m_editor.get(), Qt::Key_Escape);
        QCOMPARE(m_editor->result(), int(QDialog::Rejected));
        QVERIFY(!m_editor->isVisible());
        QCOMPARE(m_table->row(0).selector().toString(), u"h1.title"_s);
        QCOMPARE(m_table->row(0).field(FontFamily).toString(), u"Arial"_s);
        QVERIFY(m_doc->blnFileSaved);
    }

    void fontButtons_actOnTheSelectedEntry()
    {
        openOn(u"p"_s, u"x"_s, fieldsOf({{FontFamily, u"A,B,C"_s}}));
        auto click = [this](const QString &name) { child<QPushButton>(name)->click(); };
        // No entry selected: nothing moves, nothing goes.
        for (const QString &name : {u"cmdRemoveFont"_s, u"cmdFontFamilyUp"_s, u"cmdFontFamilyDown"_s})
            click(name);
        QCOMPARE(fontEntries(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));

        fonts()->setCurrentRow(0);
        click(u"cmdFontFamilyUp"_s);
        QCOMPARE(fontEntries(), (QStringList{u"A"_s, u"B"_s, u"C"_s}));
        click(u"cmdFontFamilyDown"_s);
        QCOMPARE(fontEntries(), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
        QCOMPARE(fonts()->currentRow(), 1);
        QVERIFY(fonts()->item(1)->isSelected());
        click(u"cmdFontFamilyDown"_s);
        click(u"cmdFontFamilyDown"_s);
        QCOMPARE(fontEntries(), (QStringList{u"B"_s, u"C"_s, u"A"_s}));
        click(u"cmdFontFamilyUp"_s);
        QCOMPARE(fontEntries(), (QStringList{u"B"_s, u"A"_s, u"C"_s}));
        QCOMPARE(fonts()->selectedItems().first()->text(), u"A"_s);

        const int busyBefore = m_windows->busyCalls;
        click(u"cmdRemoveFont"_s);
        QCOMPARE(fontEntries(), (QStringList{u"B"_s, u"C"_s}));
        QVERIFY(fonts()->selectedItems().isEmpty());
        QCOMPARE(m_windows->busyCalls, busyBefore + 1);
        click(u"cmdRemoveFont"_s);
        QCOMPARE(fontEntries(), (QStringList{u"B"_s, u"C"_s}));
    }

    void colorBoxes_switchTheirSwatches()
    {
        openOn(u"p"_s, u"x"_s, fieldsOf({{FontFamily, u"Arial"_s}, {FontColor, u"#0000ff"_s}}));
        auto *box = child<QCheckBox>(u"chkForeground"_s);
        auto *swatch = child<ColorSwatch>(u"picColor"_s);
        box->click();
        QVERIFY(!swatch->isEnabled());
        QCOMPARE(swatch->colorValue(), 0xFF0000u);
        // A disabled swatch takes no clicks.
        QTest::mouseClick(swatch, Qt::LeftButton);
        QVERIFY(m_colorStarts.isEmpty());
        pressOK();
        QCOMPARE(m_table->row(0).field(FontColor).toString(), QString());

        m_table->selectRow(0);
        openEditor(2);
        child<QCheckBox>(u"chkBackground"_s)->click();
        child<QCheckBox>(u"chkBackground"_s)->click();
        child<QCheckBox>(u"chkBackground"_s)->click();
        QVERIFY(child<ColorSwatch>(u"picBGColor"_s)->isEnabled());
        pressOK();
        QCOMPARE(m_table->row(0).field(BGColor).toString(), u"#ffffff"_s);
    }

    void swatchClick_usesTheChoosersOwnLastColour()
    {
        openEditor(1);
        child<QCheckBox>(u"chkForeground"_s)->click();
        child<QCheckBox>(u"chkBackground"_s)->click();
        auto *fore = child<ColorSwatch>(u"picColor"_s);
        auto *back = child<ColorSwatch>(u"picBGColor"_s);
        m_colorAnswers = {QColor(255, 128, 0), std::nullopt, QColor(0, 0, 255)};
        QTest::mouseClick(fore, Qt::LeftButton);
        QCOMPARE(fore->colorValue(), 0x0080FFu);
        // Cancel changes nothing.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(back->colorValue(), 0xFFFFFFu);
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(back->colorValue(), 0xFF0000u);
        // Black the first time, then the colour last chosen, whichever swatch asks.
        QCOMPARE(m_colorStarts, (QList<QColor>{Qt::black, QColor(255, 128, 0), QColor(255, 128, 0)}));
        QVERIFY(m_windows->messages.isEmpty());
    }

    void storedKeywordOutsideTheList_isHandedBack_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("handedBack");
        QTest::newRow("700") << int(FontWeight) << u"700"_s << u"700"_s;
        QTest::newRow("Bold") << int(FontWeight) << u"Bold"_s << u"Bold"_s;
        QTest::newRow(" bold") << int(FontWeight) << u" bold"_s << u"bold"_s;
        QTest::newRow("Italic") << int(FontStyle) << u"Italic"_s << u"Italic"_s;
        QTest::newRow("wavy") << int(FontDecoration) << u"underline wavy"_s << u"underline wavy"_s;
    }
    void storedKeywordOutsideTheList_isHandedBack()
    {
        QFETCH(int, field);
        QFETCH(QString, stored);
        QFETCH(QString, handedBack);
        StyleFields fields = fieldsOf({{FontFamily, u"Arial"_s}});
        fields[field] = stored;
        openOn(u"p"_s, u"x"_s, fields);
        const QString list = field == FontWeight ? u"cboFontWeight"_s
                             : field == FontStyle ? u"cboFontStyle"_s
                                                  : u"cboFontDecoration"_s;
        QCOMPARE(child<QComboBox>(list)->currentText(), stored);
        pressOK();
        QCOMPARE(m_table->row(0).field(field).toString(), handedBack);
    }

    void storedColourOutsideTheHexForm_isKept_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<uint>("shown");
        QTest::newRow("named") << u"red"_s << 0x0000FFu;
        QTest::newRow("short hex") << u"#f80"_s << 0x0088FFu;
        QTest::newRow("unreadable") << u"rgb(0,0,0)"_s << 0x000000u;
    }
    void storedColourOutsideTheHexForm_isKept()
    {
        QFETCH(QString, stored);
        QFETCH(uint, shown);
        openOn(u"p"_s, u"x"_s, fieldsOf({{FontFamily, u"Arial"_s}, {FontColor, stored}, {BGColor, stored}}));
        QVERIFY(child<QCheckBox>(u"chkForeground"_s)->isChecked());
        QCOMPARE(child<ColorSwatch>(u"picColor"_s)->colorValue(), shown);
        // The background keeps its white default where Qt cannot read the text.
        QCOMPARE(child<ColorSwatch>(u"picBGColor"_s)->colorValue(), stored.startsWith(u"rgb") ? 0xFFFFFFu : shown);
        // Picking a colour replaces the text; the untouched one comes back unchanged.
        m_colorAnswers = {QColor(0, 255, 0)};
        QTest::mouseClick(child<ColorSwatch>(u"picBGColor"_s), Qt::LeftButton);
        pressOK();
        QCOMPARE(m_table->row(0).field(FontColor).toString(), stored);
        QCOMPARE(m_table->row(0).field(BGColor).toString(), u"#00ff00"_s);

        // Unticking drops it; ticking again hands on the colour the swatch shows.
        m_table->selectRow(0);
        m_table->ModifyStyle(u"p"_s, u"x"_s, fieldsOf({{FontFamily, u"Arial"_s}, {FontColor, stored}}));
        openEditor(2);
        child<QCheckBox>(u"chkForeground"_s)->click();
        child<QCheckBox>(u"chkForeground"_s)->click();
        pressOK();
        QCOMPARE(m_table->row(0).field(FontColor).toString(), ColorToCssHex(shown));
    }

    void addFont_opensThePickerOverTheEditor()
    {
        openOn(u"p"_s, u"x"_s, fieldsOf({{FontFamily, u"Arial"_s}}));
        QString title;
        QStringList offered;
        QTimer::singleShot(0, this, [&] {
            auto *picker = qobject_cast<frmFontSel *>(QApplication::activeModalWidget());
            if (!picker)
                return;
            title = picker->windowTitle();
            auto *list = picker->findChild<QListWidget *>(u"lstAvailableFontFamily"_s);
            for (int k = 0; k < list->count(); ++k)
                offered.append(list->item(k)->text());
            list->item(list->count() - 1)->setSelected(true);
            picker->accept();
        });
        child<QPushButton>(u"cmdAddFont"_s)->click();
        QCOMPARE(title, u"Add Fonts"_s);
        QCOMPARE(offered, (QStringList{u"Courier New"_s, u"Tahoma"_s, u"Verdana"_s}));
        QCOMPARE(fontEntries(), (QStringList{u"Arial"_s, u"Verdana"_s}));
    }
};

QTEST_MAIN(FrmNewStyleTest)
#include "test_frmnewstyle.moc"
