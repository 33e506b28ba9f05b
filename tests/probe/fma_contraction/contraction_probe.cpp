// Sums of products, which the flight's arithmetic is full of: compiled with
// FMA enabled, and checked for fused multiply-adds in the object code.
double ProbeMulAdd(double a, double b, double c);
float ProbeDot(const float* a, const float* b);
void ProbeTurnCorners(float (*turned)[2], const float* box, float c, float s);

double ProbeMulAdd(double a, double b, double c)
{
    return a * b + c;
}

float ProbeDot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A box's corners turned by an angle's cosine and sine: gcc vectorises the
// pairs into one alternating subtract and add of products.
void ProbeTurnCorners(float (*turned)[2], const float* box, float c, float s)
{
    const float corners[4][2] = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
    for (int k = 0; k < 4; ++k) {
        turned[k][0] = corners[k][0] * c - corners[k][1] * s;
        turned[k][1] = corners[k][0] * s + corners[k][1] * c;
    }
}
