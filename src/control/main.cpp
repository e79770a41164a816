// Placeholder: the POSIX entry point lands with the platform layer.
int main() { return 1; }
