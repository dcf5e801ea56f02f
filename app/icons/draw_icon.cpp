// Draws the application icon, a DNA double helix over a spreadsheet page, and
// saves it as a 256 x 256 PNG with alpha. Run by the build; takes the output path.

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// The page and the helix use fixed measures, so changing this alone moves the helix's centre but
// scales nothing.
constexpr int kSize = 256;

// Paints from back to front: shadow, page, then the coloured cells and grid lines clipped to the
// page.
void DrawSheet(QPainter& painter)
{
    const QRectF page(30, 22, 196, 212);
    // Soft shadow under the page.
    for (int i = 6; i >= 1; --i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 10));
        // Six nearly transparent layers, largest first, add up to a shadow that fades outwards.
        // The largest, i = 6, reaches 6 pixels past the page at the sides, 9 below and 1 above.
        painter.drawRoundedRect(page.translated(0, 3).adjusted(-i, -i + 2, i, i), 14 + i, 14 + i);
    }
    QPainterPath outline;
    outline.addRoundedRect(page, 14, 14);
    painter.setPen(QPen(QColor(0x9e, 0xa7, 0xad), 2));
    painter.setBrush(QColor(0xfb, 0xfc, 0xfd));
    painter.drawPath(outline);

    painter.save();
    // Without the clip the square corners of the header and first column would stick out past the
    // page's rounded ones.
    painter.setClipPath(outline);
    const double header = 34;
    const double firstColumn = 62;
    painter.fillRect(QRectF(page.left(), page.top(), page.width(), header), QColor(0x2e, 0x7d, 0x32));
    painter.fillRect(QRectF(page.left(), page.top() + header, firstColumn, page.height() - header),
                     QColor(0xe3, 0xf1, 0xe4));
    painter.setPen(QPen(QColor(0xc5, 0xcf, 0xd6), 2));
    // Lines fall at y 86, 116, 146, 176 and 206; the next, 236, lies below the page's end at 234.
    for (double y = page.top() + header + 30; y < page.bottom(); y += 30)
        painter.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    for (double x = page.left() + firstColumn; x < page.right(); x += 34)
        painter.drawLine(QPointF(x, page.top() + header), QPointF(x, page.bottom()));
    painter.setPen(QPen(QColor(255, 255, 255, 150), 2));
    for (double x = page.left() + firstColumn; x < page.right(); x += 34)
        painter.drawLine(QPointF(x, page.top() + 6), QPointF(x, page.top() + header - 6));
    // Also lifts the clip, which would otherwise cut off the helix drawn next with the same
    // painter.
    painter.restore();
}

// One strand at phase `phase`, as a path along the helix axis (x from -len/2 to len/2).
QPainterPath Strand(double length, double amplitude, double phase)
{
    QPainterPath path;
    // At length 236 each straight piece spans 1.18 units along the axis, short enough to look like
    // a curve.
    const int steps = 200;
    for (int i = 0; i <= steps; ++i) {
        const double x = -length / 2 + length * i / steps;
        // One full turn takes 96 units, the same period DrawHelix uses for the base pairs; the two
        // must agree or the pairs miss the strands.
        const double y = amplitude * std::sin(2 * std::numbers::pi * x / 96.0 + phase);
        if (i == 0)
            path.moveTo(x, y);
        else
            path.lineTo(x, y);
    }
    return path;
}

// Draws the base pairs first, then the back strand, then the front one, so that each covers what
// lies behind it.
void DrawHelix(QPainter& painter)
{
    painter.save();
    painter.translate(kSize / 2.0 + 4, kSize / 2.0 + 14);
    // Rotating after the translation turns the helix about its own centre; from here on x runs
    // along its axis, which rises to the right.
    painter.rotate(-35);
    const double length = 236;
    const double amplitude = 34;
    // Base pairs in the four base colours: A, C, G, T.
    const QColor bases[] = {QColor(0x43, 0xa0, 0x47), QColor(0x1e, 0x88, 0xe5), QColor(0xfb, 0xc0, 0x2d),
                            QColor(0xe5, 0x39, 0x35)};
    int base = 0;
    // x runs from -108 in steps of 16 to 100, which gives 14 pairs, all within the strands' ends
    // at -118 and 118.
    for (double x = -length / 2 + 10; x < length / 2 - 4; x += 16, ++base) {
        const double y = amplitude * std::sin(2 * std::numbers::pi * x / 96.0);
        painter.setPen(QPen(bases[base % 4], 7, Qt::SolidLine, Qt::RoundCap));
        // Each pair is two halves that meet on the axis. They end at y and -y, where the front
        // strand and the back strand, half a turn apart, pass.
        painter.drawLine(QPointF(x, y), QPointF(x, 0));
        painter.setPen(QPen(bases[(base + 3) % 4], 7, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(x, 0), QPointF(x, -y));
    }
    const QPainterPath back = Strand(length, amplitude, std::numbers::pi);
    const QPainterPath front = Strand(length, amplitude, 0);
    painter.setBrush(Qt::NoBrush);
    // The white stroke is 17 wide and the coloured one over it 11, which leaves a rim of 3 on
    // either side.
    painter.setPen(QPen(QColor(255, 255, 255, 230), 17, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(back);
    painter.setPen(QPen(QColor(0x6a, 0x1b, 0x9a), 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(back);
    // Drawn after the whole back strand, this rim cuts a gap into it at the crossings, so the
    // front strand seems to pass over.
    painter.setPen(QPen(QColor(255, 255, 255, 230), 17, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(front);
    painter.setPen(QPen(QColor(0x0d, 0x47, 0xa1), 11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(front);
    painter.restore();
}

}  // namespace

// Exits with 2 on wrong usage, 1 when the picture cannot be saved and 0 on success, so the build
// can tell.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before anything is blended onto it.
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        DrawSheet(painter);
        DrawHelix(painter);
    }
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
