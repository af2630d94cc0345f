package engine.bridge;

import java.lang.ref.Cleaner;
import java.lang.ref.Reference;
import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/**
 * Forwards the calls of a Java proxy to a native handler. The native side owns the handler
 * under {@code handle}; it is released by a Cleaner once the proxy is unreachable, so a proxy
 * that Java still holds keeps working after its native creator is gone.
 */
public final class NativeInvocationHandler implements InvocationHandler {
    private static final Cleaner CLEANER = Cleaner.create();
    private static final Object[] NO_ARGS = new Object[0];

    private final long handle;
    private final String interfaceNames;

    private NativeInvocationHandler(long handle, String interfaceNames) {
        this.handle = handle;
        this.interfaceNames = interfaceNames;
    }

    /** Called from native code: builds the proxy and ties the handle's release to it. */
    public static Object newProxy(long handle, Class<?>[] interfaces) {
        ClassLoader loader = interfaces.length > 0 && interfaces[0].getClassLoader() != null
                ? interfaces[0].getClassLoader()
                : NativeInvocationHandler.class.getClassLoader();
        // A loop, not a stream: the host's VM would load some forty stream classes for it alone.
        StringBuilder names = new StringBuilder();
        for (Class<?> type : interfaces) {
            names.append(names.length() > 0 ? "," : "").append(type.getName());
        }
        Object proxy = Proxy.newProxyInstance(loader, interfaces, new NativeInvocationHandler(handle, names.toString()));
        CLEANER.register(proxy, new Release(handle));
        return proxy;
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        try {
            if (method.getDeclaringClass() == Object.class) {
                return invokeObjectMethod(proxy, method, args);
            }
            Object result = nativeInvoke(handle, method.getName(), method, args == null ? NO_ARGS : args);
            return adapt(result, method);
        } finally {
            // The native call must never see its handler released under it.
            Reference.reachabilityFence(proxy);
        }
    }

    private Object invokeObjectMethod(Object proxy, Method method, Object[] args) {
        switch (method.getName()) {
            case "hashCode":
                return System.identityHashCode(proxy);
            case "equals":
                return proxy == args[0];
            case "toString":
                return "NativeProxy[" + interfaceNames + "]@" + Integer.toHexString(System.identityHashCode(proxy));
            default:
                throw new UnsupportedOperationException(method.toString());
        }
    }

    /** Native code boxes what it has; the proxy needs exactly the declared primitive type. */
    private static Object adapt(Object result, Method method) {
        Class<?> type = method.getReturnType();
        if (type == void.class || !type.isPrimitive()) {
            return type == void.class ? null : result;
        }
        if (result == null) {
            throw new IllegalStateException("native handler returned no value for " + method);
        }
        if (type == boolean.class) {
            if (result instanceof Boolean) {
                return result;
            }
        } else if (result instanceof Number) {
            Number n = (Number) result;
            if (type == int.class) return n.intValue();
            if (type == long.class) return n.longValue();
            if (type == double.class) return n.doubleValue();
            if (type == float.class) return n.floatValue();
            if (type == short.class) return n.shortValue();
            if (type == byte.class) return n.byteValue();
        } else if (type == char.class && result instanceof Character) {
            return result;
        }
        throw new IllegalStateException("native handler returned " + result.getClass().getName() + " for " + method);
    }

    private static final class Release implements Runnable {
        private final long handle;

        Release(long handle) {
            this.handle = handle;
        }

        @Override
        public void run() {
            nativeRelease(handle);
        }
    }

    private static native Object nativeInvoke(long handle, String name, Method method, Object[] args);

    private static native void nativeRelease(long handle);
}
