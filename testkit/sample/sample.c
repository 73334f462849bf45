/* Sample program for the debugger: a loop, a call chain, a structure and an array. */
struct point {
    int x;
    int y;
};

int counter;
int table[4];

int scale(int value)
{
    return value * 2;
}

int add_point(struct point *p)
{
    int sum = scale(p->x) + p->y;
    counter = counter + 1;
    return sum;
}

int fill(int count)
{
    struct point pt;
    int i;
    int total = 0;
    for (i = 0; i < count; i++) {
        pt.x = i;
        pt.y = 10;
        table[i] = add_point(&pt);
        total = total + table[i];
    }
    return total;
}

int main(void)
{
    int result = fill(4);
    return result;
}
