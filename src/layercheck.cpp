// Linked with every object of one layer and nothing above it: an include against the layering
// leaves a symbol this program cannot resolve.
int main()
{
    return 0;
}
