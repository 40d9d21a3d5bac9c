// What the C++ library's headers leave to its prebuilt archive, compiled
// here with our flags: std::string's members (the headers declare them an
// explicit instantiation made elsewhere), and the functions the library's
// containers call to throw, which in code without exceptions end the
// program, as an uncaught exception would (abort: exit code 3).
#include <stdlib.h>

#include <string>

template class std::basic_string<char>;

namespace std {

void __throw_bad_alloc() {
    abort();
}

void __throw_bad_array_new_length() {
    abort();
}

void __throw_length_error(const char*) {
    abort();
}

void __throw_logic_error(const char*) {
    abort();
}

void __throw_out_of_range(const char*) {
    abort();
}

void __throw_out_of_range_fmt(const char*, ...) {
    abort();
}

void __throw_invalid_argument(const char*) {
    abort();
}

} // namespace std
