-- Reference registers: classes, subjects, neighbourhoods, professions, holidays, teachers.

-- Classes, subjects, neighbourhoods, professions, holidays

-- Teachers
