package standin;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * What the stand-ins of the Java side were asked, and what they answer.
 * Every stand-in method records one line, "name(args)", strings quoted with
 * every character outside printable ASCII written as \\u{hex code point}, so
 * a test reads exactly what crossed. A test sets results by method name;
 * unset results are null, 0 or false. A method set to throw records its call
 * and then throws.
 */
public final class CallLog {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, String> results = new HashMap<>();
    private static final Set<String> throwing = new HashSet<>();

    private CallLog() {}

    public static synchronized void reset() {
        calls.clear();
        results.clear();
        throwing.clear();
    }

    /** The calls so far, one per line, and forgets them. */
    public static synchronized String take() {
        String log = String.join("\n", calls);
        calls.clear();
        return log;
    }

    public static synchronized void setResult(String method, String value) {
        results.put(method, value);
    }

    /** Sets a result to one of the texts of {@link #text}. */
    public static synchronized void setTextResult(String method, String name) {
        results.put(method, text(name));
    }

    public static synchronized void setThrows(String method) {
        throwing.add(method);
    }

    /** Texts made on this side: "hangul", "chinese", "emoji", "mixed". */
    public static String text(String name) {
        switch (name) {
            case "hangul": return "\uD55C\uAD6D\uC5B4";
            case "chinese": return "\u4E2D\u6587";
            case "emoji": return "\uD83D\uDE00";
            case "mixed": return "A\uD55C\u4E2D\uD83D\uDE00";
            default: throw new IllegalArgumentException(name);
        }
    }

    /** The text as a log line shows it. */
    public static String escape(String text) {
        if (text == null) {
            return "null";
        }
        StringBuilder out = new StringBuilder("\"");
        text.codePoints().forEach(c -> {
            if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
                out.append((char) c);
            } else {
                out.append("\\u{").append(Integer.toHexString(c).toUpperCase()).append('}');
            }
        });
        return out.append('"').toString();
    }

    public static synchronized void call(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) {
                line.append(',');
            }
            Object arg = args[i];
            line.append(arg instanceof String || arg == null ? escape((String) arg) : String.valueOf(arg));
        }
        calls.add(line.append(')').toString());
        if (throwing.contains(method)) {
            throw new IllegalStateException(method + " throws as the test asked");
        }
    }

    public static synchronized String stringResult(String method) {
        return results.get(method);
    }

    public static synchronized float floatResult(String method) {
        String value = results.get(method);
        return value == null ? 0f : Float.parseFloat(value);
    }

    public static synchronized int intResult(String method) {
        String value = results.get(method);
        return value == null ? 0 : Integer.parseInt(value);
    }

    public static synchronized boolean booleanResult(String method) {
        return Boolean.parseBoolean(results.get(method));
    }
}
