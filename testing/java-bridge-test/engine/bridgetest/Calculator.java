package engine.bridgetest;

/** An interface that the tests implement in native code. */
public interface Calculator {
    int add(int a, int b);

    String echo(String s);

    long twice(long v);

    double half(double v);

    boolean negate(boolean v);

    void touch();

    Object pass(Object o);
}
