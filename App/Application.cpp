// The application, project and object model of kvApp grows here.
