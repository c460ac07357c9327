// vek: the player (placeholder until the window arrives).
int main() { return 0; }
