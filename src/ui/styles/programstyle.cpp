/*
 * Puts a proxy over the application's style so that the icons of the tool bar extension buttons
 * are fetched when first needed, not when asked for. ProgramStyle::standardIcon() answers such a
 * request with an icon whose engine merely remembers it; the engine later asks the base style and
 * keeps the result. Other requests go to the base style at once. useProgramStyle() installs the
 * proxy and needs a running QApplication.
 */
#include "programstyle.h"
#include "layers.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <QWidget>

#include <optional>

namespace orvanta::ui {

using namespace orvanta::model;
using namespace orvanta::css;
using namespace orvanta::format;
using namespace orvanta::specimen;
using namespace orvanta::commands;
using namespace orvanta::platform;

namespace {

// A standard icon of a style, asked of the style the first time it is drawn or measured.
class DeferredStandardIcon : public QIconEngine
{
public:
    // The extension buttons ask with a plain QStyleOption (the button's direction), which is
    // kept as it is.
    DeferredStandardIcon(const QStyle *style, QStyle::StandardPixmap which,
                         std::optional<QStyleOption> option, const QWidget *widget)
        // QPointer watches only objects it may change.
        : m_style(const_cast<QStyle *>(style)), m_which(which), m_option(std::move(option)),
          m_widget(const_cast<QWidget *>(widget))
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // This fetches the icon as well, since only the style can tell whether it has one.
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }
    // QIcon clones the engine when a shared icon is about to be changed. An icon already fetched
    // is handed over, so the copy need not ask the style again.
    QIconEngine *clone() const override
    {
        auto *copy = new DeferredStandardIcon(m_style, m_which, m_option, m_widget);
        copy->m_icon = m_icon;
        return copy;
    }

private:
    // Fetches the icon on the first call and returns the kept one afterwards. Because m_icon is
    // optional, a null icon from the style also counts as fetched and is not asked for again.
    QIcon &icon()
    {
        if (!m_icon) {
            // The style may have gone with the application's style it stood under.
            const QStyle *style = m_style ? m_style.data() : QApplication::style();
            // A ProgramStyle would answer with another deferred icon, whose engine would end up
            // here again without end. Its base style gives the real icon.
            if (const auto *program = qobject_cast<const ProgramStyle *>(style))
                style = program->baseStyle();
            m_icon = style->standardIcon(m_which, m_option ? &*m_option : nullptr, m_widget);
        }
        return *m_icon;
    }

    QPointer<QStyle> m_style;
    QStyle::StandardPixmap m_which;
    // A copy, because the caller's option may be gone by the time the icon is drawn.
    std::optional<QStyleOption> m_option;
    // Turns null if the widget is destroyed first; the style is then asked without a widget.
    QPointer<QWidget> m_widget;
    std::optional<QIcon> m_icon;
};

} // namespace

ProgramStyle::ProgramStyle(const QString &key) : QProxyStyle(key) {}

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                 const QWidget *widget) const
{
    // Copying a derived option into a plain QStyleOption would lose its extra fields, so such a
    // request is not deferred.
    const bool plainOption = !option || option->type == QStyleOption::SO_Default;
    if (plainOption && (standardIcon == SP_ToolBarHorizontalExtensionButton ||
                        standardIcon == SP_ToolBarVerticalExtensionButton)) {
        std::optional<QStyleOption> kept;
        if (option)
            kept = *option;
        return QIcon(new DeferredStandardIcon(baseStyle(), standardIcon, std::move(kept), widget));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void useProgramStyle()
{
    // The proxy is built from the style's name, which creates a fresh base style, because
    // setStyle() deletes the application's old one. The application takes ownership of the proxy.
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
}

} // namespace orvanta::ui
