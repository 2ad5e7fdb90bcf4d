// Placeholder translation unit so the library exists before its first helper lands.
namespace utils {}
