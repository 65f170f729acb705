// Never run: it carries the precompiled headers that tests of its kind reuse.
int main()
{
    return 0;
}
