package games.qavo.sdk;

import games.qavo.sdk.sandbox.Dispatch;
import games.qavo.sdk.sandbox.Session;
import java.util.LinkedHashMap;
import java.util.Map;

/** Sends the game's analytics events to the platform; nothing is answered. */
public class DataAnalystManager {
    private final Session session;

    DataAnalystManager(Session session) {
        this.session = session;
    }

    public void completedRegistrationEvent() {
        Dispatch.event(session, "completedRegistrationEvent", "completedRegistrationEvent()", "completedRegistration",
                new LinkedHashMap<>());
    }

    public void loginEvent() {
        Dispatch.event(session, "loginEvent", "loginEvent()", "login", new LinkedHashMap<>());
    }

    public void stepCompletionEvent(String stepId, String stepName, boolean isSuccess) {
        Map<String, Object> params = new LinkedHashMap<>();
        params.put("stepId", stepId);
        params.put("stepName", stepName);
        params.put("isSuccess", isSuccess);
        Dispatch.event(session, "stepCompletionEvent",
                "stepCompletionEvent(stepId=" + stepId + ",stepName=" + stepName + ",isSuccess=" + isSuccess + ")",
                "stepCompletion", params);
    }

    public void tutorialCompletionEvent(String tutorialId, String tutorialName) {
        Map<String, Object> params = new LinkedHashMap<>();
        params.put("tutorialId", tutorialId);
        params.put("tutorialName", tutorialName);
        Dispatch.event(session, "tutorialCompletionEvent",
                "tutorialCompletionEvent(tutorialId=" + tutorialId + ",tutorialName=" + tutorialName + ")",
                "tutorialCompletion", params);
    }

    public void levelAchievedEvent(int level, int score) {
        Map<String, Object> params = new LinkedHashMap<>();
        params.put("level", level);
        params.put("score", score);
        Dispatch.event(session, "levelAchievedEvent", "levelAchievedEvent(level=" + level + ",score=" + score + ")",
                "levelAchieved", params);
    }
}
