// The vector streams are compiled here once for both character types.
#include "util/text/vecstream.h"

namespace util {

template class basic_vectorbuf<char>;
template class basic_vectorbuf<wchar_t>;
template class basic_ivectorstream<char>;
template class basic_ivectorstream<wchar_t>;
template class basic_ovectorstream<char>;
template class basic_ovectorstream<wchar_t>;
template class basic_vectorstream<char>;
template class basic_vectorstream<wchar_t>;

} // namespace util
