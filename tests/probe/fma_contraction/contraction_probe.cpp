// Sums of products, as the flight's arithmetic is full of: compiled with
// FMA enabled, and checked for fused multiply-adds in the object code.
double ProbeMulAdd(double a, double b, double c);
float ProbeDot(const float* a, const float* b);

double ProbeMulAdd(double a, double b, double c)
{
    return a * b + c;
}

float ProbeDot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
