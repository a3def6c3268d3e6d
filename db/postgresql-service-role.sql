-- PostgreSQL only, after schema.sql, run by the owner of the suite's tables in the suite's
-- database: the role the remote service connects as. It may read and write the rows of the
-- suite's tables and nothing else: it owns no table, cannot create or change one, and is no
-- superuser. Give it a password (ALTER ROLE tf_service PASSWORD '...') or a pg_hba.conf entry.
CREATE ROLE tf_service LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;
GRANT USAGE ON SCHEMA public TO tf_service;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO tf_service;
