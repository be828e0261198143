// Turns the program's window icon (an ICO file, not square) into the PNG that desktop menus
// show: the picture at its own size, centred on a transparent square of a standard icon size.
//   zorvik-desktop-icon zorvikan.ico 96 zorvikan.png
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 4) {
    std::cerr << "usage: zorvik-desktop-icon ICON.ico SIZE OUTPUT.png\n";
    return 2;
  }
  const QImage icon(QString::fromLocal8Bit(argv[1]));
  const int size = std::stoi(argv[2]);
  if (icon.isNull() || icon.width() > size || icon.height() > size) {
    std::cerr << argv[1] << ": not an icon that fits in " << size << " x " << size << " pixels\n";
    return 1;
  }
  QImage square(size, size, QImage::Format_ARGB32);
  square.fill(Qt::transparent);
  QPainter painter(&square);
  painter.drawImage((size - icon.width()) / 2, (size - icon.height()) / 2, icon);
  painter.end();
  if (!square.save(QString::fromLocal8Bit(argv[3]), "png")) {
    std::cerr << argv[3] << ": cannot write\n";
    return 1;
  }
  return 0;
}
