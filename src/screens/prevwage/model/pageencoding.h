#pragma once
// The text of a web page from its bytes, read as browsers read it: a
// byte-order mark (UTF-8, UTF-16BE, UTF-16LE) wins; else the charset the
// answer's Content-Type names; else the charset a meta tag among the page's
// first 1024 bytes names; else UTF-8. A charset counts only by a label of
// the web's table of encodings, and stands for the encoding that table
// gives it: "iso-8859-1", "latin1" and "ascii" are Windows-1252, "utf-16"
// is UTF-16LE; a label the table lacks ("utf-32", say) is ignored, in the
// header as in the page. A meta tag cannot make the page UTF-16 (it could
// not have been found in a UTF-16 page): it stands for UTF-8 there.

#include <QByteArrayView>
#include <QString>

// The page's text.
QString DecodeWebPage(QByteArrayView contentType, QByteArrayView body);
