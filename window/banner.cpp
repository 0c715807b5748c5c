// The banner is drawn from the image made for the density it is painted at, which changes when
// the window moves to a screen of another density; the style's focus mark runs round it while it
// has the focus, as a tab stop shows where the focus is.
#include "banner.h"

#include "builtinimage.h"
#include "qttables.h"

#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

const QSize naturalSize = toQSize(bannerSize);

QImage naturalImage()
{
    return builtInImage(QStringLiteral("banner"), naturalSize, QImage::Format_RGB32);
}

} // namespace

Banner::Banner(QWidget *parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // The label's own picture makes it a graphic to screen readers; the painting is this class's.
    setPixmap(QPixmap::fromImage(naturalImage()));
    // Shown at its natural size from the top-left corner, the border fitting round it exactly.
    const int border = frameWidth();
    resize(naturalSize + QSize(2 * border, 2 * border));
}

// The natural image at a density of 1 or less; above it the double-size drawing, reduced smoothly
// where the density lies between the two. QIcon would pick the natural image up to a density of
// 1.5 and enlarge it. Each density's drawing is made once and kept in Qt's pixmap cache, so that
// painting changes nothing and asks for no further paint.
QPixmap Banner::shownPixmap() const
{
    const qreal ratio = qMax(1.0, devicePixelRatio());
    const QString key = QStringLiteral("statuscodes-banner@%1").arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image = naturalImage();
    if (ratio > 1) {
        image = builtInImage(QStringLiteral("banner@2x"), naturalSize * 2, QImage::Format_RGB32);
        const QSize device(qRound(naturalSize.width() * ratio),
                           qRound(naturalSize.height() * ratio));
        if (image.size() != device)
            image = image.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image.setDevicePixelRatio(ratio);
    }
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

void Banner::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(contentsRect().topLeft(), shownPixmap());
    if (!hasFocus())
        return;
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = contentsRect();
    focus.backgroundColor = palette().color(backgroundRole());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
}
