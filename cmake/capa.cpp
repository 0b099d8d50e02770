// An empty program that links one layer's library whole: the build fails
// when that layer calls into a layer above it.
int main() { return 0; }
